/*
 * Drives the step sequencer with a fake host and recording steps, and proves the order of events
 * by comparing whole lists of lines. The host hands out factories, and the steps and the host
 * write what happens to them into one shared journal. Requests reach the sequencer over the event
 * bus as SKIP, NEXT_GAME or MORE_GAME. Most tests call startGame to reach the title and then goTo
 * to reach the step they need; both clear the journal, so only the lines of the request under test
 * remain. Step n plays on frame n + 1, the rule behind the expected frames.
 */
#include "game/webgame/handler/StepSequencer.h"

#include "game/webgame/common/API.h"
#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "runtime/core/Shape.h"
#include "tests/game/support/GameFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using ::testing::ElementsAre;

/// What the steps and the host saw, in order.
struct Journal {
    std::vector<std::string> lines;
    // Kept apart from the lines because startGame and goTo clear those, while this count runs
    // through the whole test.
    int plays = 0;
};

/// A step that writes down its play (index and the root's frame then) and its disposals, and
/// what was on top of the root when it started.
class RecordingStep : public IGameStep {
public:
    RecordingStep(int index, Journal& journal) : m_index(index), m_journal(journal) {}

    void play(rt::MovieClip& main) override {
        // Remembered for dispose, which gets no clip of its own.
        m_main = &main;
        ++m_journal.plays;
        m_journal.lines.push_back("play " + std::to_string(m_index) + " on " +
                                  std::to_string(main.currentFrame()));
        // Needs a root with at least one child. The sequencer's fade square should already be on
        // top here; std::to_string prints its alpha with six decimals, hence "1.000000" in the
        // tests.
        const auto& top = main.children().back();
        topWhenPlayed =
            dynamic_cast<rt::Shape*>(top.get()) ? "shape alpha " + std::to_string(top->alpha()) : "other";
    }
    void dispose() override {
        // Usable only after play has set the clip. The frame is read at this moment, which shows
        // whether the root had already moved on when the step was disposed.
        m_journal.lines.push_back("dispose " + std::to_string(m_index) + " on " +
                                  std::to_string(m_main->currentFrame()));
    }

    std::string topWhenPlayed;

private:
    int m_index;
    Journal& m_journal;
    rt::MovieClip* m_main = nullptr;
};

class FakeHost : public IMain {
public:
    explicit FakeHost(Journal& journal) : m_journal(journal) {}

    std::vector<StepFactory> stepList() override {
        m_journal.lines.push_back("stepList");
        // Entry 0 is an empty factory, so a step's number is also its index: 1 to 13 are real
        // steps, and a request for 0 finds nothing to build.
        std::vector<StepFactory> list{StepFactory{}};
        for (int i = 1; i <= 13; ++i)
            list.push_back([this, i] {
                // Makes a new step at each call, so a replay can be told from a reused object. The
                // factory captures the host, which has to outlive the list.
                auto step = std::make_shared<RecordingStep>(i, m_journal);
                last = step;
                return step;
            });
        return list;
    }
    void initEffectPlayer(rt::MovieClip&) override { m_journal.lines.push_back("effects"); }
    void insertTipBar(rt::MovieClip&) override { m_journal.lines.push_back("tipBar"); }
    void wireStartControls(rt::MovieClip& outMain) override {
        m_journal.lines.push_back("start controls on " + std::to_string(outMain.currentFrame()));
    }
    void btnLinkHandler(BusEvent* event) override {
        m_journal.lines.push_back(std::string("more games ") + (event ? event->type() : "none"));
    }

    // Shares ownership of the newest step, so the tests can still read it after the sequencer has
    // let it go.
    std::shared_ptr<RecordingStep> last;

private:
    Journal& m_journal;
};

/// A 14-frame root labelled "startFrame" on frame 2, with the music control on frame 2, run by
/// a sequencer over recording steps.
class StepSequencerTest : public testing::GameTest {
protected:
    // Declared before the host, which keeps a reference to it; members are destroyed in reverse
    // order, so the journal goes last of the two.
    Journal journal;
    FakeHost host{journal};
    std::shared_ptr<rt::MovieClip> root;
    std::shared_ptr<StepSequencer> sequencer;

    void SetUp() override {
        GameTest::SetUp();
        // Fourteen frames are just enough for thirteen steps, as step 13 plays on frame 14. The
        // music button exists on frame 2 only.
        library().addClip("Root", timeline(14, {layer({span("Button", "btnMusic", 2, 2, 1000)})},
                                           {{StepSequencer::START_FRAME, 2}}));
        root = library().make<rt::MovieClip>("Root");
        sequencer = std::make_shared<StepSequencer>(*root, host);
        // The root is not on the stage yet, so the build waits until a test adds it.
        sequencer->readyStart();
    }

    /// Puts the root on the stage and lets it play into frame 2, where the first step starts.
    void startGame() {
        stage().addChild(root);
        runFrames(2); // frame 1, then frame 2
        journal.lines.clear();
    }
    void goTo(int index) {
        // Uses a skip as the way to any step; asking for the step already running changes nothing.
        API::eventListener.send(GameType::SKIP, index);
        journal.lines.clear();
    }
    // Gives the log from a given line on, so that a test can leave out what was written earlier.
    std::vector<std::string> logFrom(std::size_t first) const {
        return {log.lines().begin() + long(first), log.lines().end()};
    }
};

TEST_F(StepSequencerTest, BuildsOnTheStageAndStartsTheTitleOnceOnFrameTwo) {
    EXPECT_THAT(log.lines(), ElementsAre("state")) << "not on the stage yet: the build waits";
    stage().addChild(root);
    EXPECT_THAT(journal.lines, ElementsAre("effects", "stepList", "tipBar"));
    EXPECT_EQ(ItemConter::getHander()->parent(), root.get());
    ASSERT_TRUE(root->perspectiveProjection());
    EXPECT_EQ(root->perspectiveProjection()->fieldOfView, 100);
    EXPECT_EQ(root->perspectiveProjection()->projectionCentre.x, 270);
    EXPECT_EQ(root->perspectiveProjection()->projectionCentre.y, 200);

    runFrames(2); // the new root shows frame 1, then plays into frame 2
    EXPECT_THAT(journal.lines,
                ElementsAre("effects", "stepList", "tipBar", "play 1 on 2", "start controls on 2"));
    EXPECT_EQ(sequencer->currentStep(), 1);
    EXPECT_FALSE(root->isPlaying());
    EXPECT_THAT(log.lines(), ElementsAre("state", "init", "[currentStep:] 1", "end init"));
    // The button appears with frame 2, so it can be registered only once the root has got there.
    EXPECT_TRUE(CursorManager::getInstance().isStatic(root->getChildByName("btnMusic")->asInteractive()));

    runFrames(30);
    // The root stands still on frame 2 for these frames, and staying there must not start the
    // title again.
    EXPECT_EQ(journal.plays, 1) << "exactly one title step";
}

TEST_F(StepSequencerTest, NextGameDisposesOnTheOldFrameThenStartsTheRequestedStep) {
    struct Case {
        int from;
        BusData data;
        std::string dataType;
        int to;
    };
    // "add" and "remove" count from the running step and "stay" names the step itself: 3 add 2 is
    // 5, 5 remove 1 is 4, and stay 1 is 1. An unknown or missing type moves on by one and ignores
    // the number, so 3 with 2 and "other" gives 4. Text is read as a number, fractions are cut
    // toward zero (2.9 counts as 2, -1.9 as -1), and "x" counts as 0, which restarts step 3.
    const std::vector<Case> cases = {
        {3, {}, "", 4},      {3, 2, "add", 5},   {5, 1, "remove", 4}, {13, 1, "stay", 1},
        {3, 2, "other", 4},  {3, 2, "", 4},      {3, "2", "add", 5},  {3, 2.9, "add", 5},
        {3, -1.9, "add", 2}, {3, "x", "add", 3}, {4, "", "stay", 0},  {1, {}, "", 2},
    };
    startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.data.toText() + " " + c.dataType);
        goTo(c.from);
        API::eventListener.send(GameType::NEXT_GAME, c.data, c.dataType);
        // The old step must still see its own frame, from + 1, when it is disposed; only then does
        // the root move.
        const std::string disposed =
            "dispose " + std::to_string(c.from) + " on " + std::to_string(c.from + 1);
        // A target of 0 marks a request that disposes the old step and starts no other.
        if (c.to == 0) {
            EXPECT_THAT(journal.lines, ElementsAre(disposed));
            continue;
        }
        EXPECT_THAT(journal.lines, ElementsAre(disposed, "play " + std::to_string(c.to) + " on " +
                                                             std::to_string(c.to + 1)));
        EXPECT_EQ(sequencer->currentStep(), c.to);
        EXPECT_FALSE(root->isPlaying());
    }
}

TEST_F(StepSequencerTest, RequestsOutsideTheListAreLoggedAfterTheMoveAndStartNothing) {
    startGame();
    struct Case {
        int from;
        BusData data;
        std::string dataType;
        std::string error;
        int frame;
    };
    // The three targets are 13 + 1 = 14, past the list; 3 - 5 = -2, before it; and 0, the empty
    // entry. The root still moves, within its frames: 14 would need frame 15 and stays on the last
    // one, while -2 and 0 end on frame 1.
    for (const Case& c :
         {Case{13, {}, "", "还没有定义类对象:14", 14}, Case{3, 5, "remove", "还没有定义类对象:-2", 1},
          Case{3, 0, "stay", "还没有定义类对象:0", 1}}) {
        goTo(c.from);
        // Marks the end of the log so that only the lines of this request are compared.
        const auto before = log.lines().size();
        API::eventListener.send(GameType::NEXT_GAME, c.data, c.dataType);
        EXPECT_THAT(journal.lines,
                    ElementsAre("dispose " + std::to_string(c.from) + " on " + std::to_string(c.from + 1)));
        EXPECT_THAT(logFrom(before), ElementsAre(c.error));
        EXPECT_EQ(root->currentFrame(), c.frame);
        // The old step was disposed before the lookup failed, so no step is running afterwards.
        EXPECT_EQ(sequencer->runningStep(), nullptr);
    }
}

TEST_F(StepSequencerTest, ReplayFromTheFinaleStartsAFreshTitleWithoutTheStartRoutine) {
    startGame();
    goTo(13);
    // Holding the old step keeps its memory in use, so a new step cannot get the same address and
    // the comparison below is reliable.
    auto finale = host.last;
    API::eventListener.send(GameType::NEXT_GAME, 1, "stay");
    EXPECT_THAT(journal.lines, ElementsAre("dispose 13 on 14", "play 1 on 2"));
    EXPECT_NE(host.last, finale);
    // Gives the root time to show a second run of the start routine, which belongs to the first
    // arrival on frame 2 only.
    runFrames(5);
    EXPECT_THAT(journal.lines, ElementsAre("dispose 13 on 14", "play 1 on 2")) << "no second start routine";
}

TEST_F(StepSequencerTest, SkipToTheRunningStepDoesNothingAndToAnotherStartsItWithAFade) {
    startGame();
    goTo(4);
    const auto fourth = host.last;
    API::eventListener.send(GameType::SKIP, 4);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(host.last, fourth);

    // The step number may come as text; "9" works like 9.
    API::eventListener.send(GameType::SKIP, "9");
    EXPECT_THAT(journal.lines, ElementsAre("dispose 4 on 5", "play 9 on 10"));
    // The square was already on the root, fully opaque, when the step began to play.
    EXPECT_EQ(host.last->topWhenPlayed, "shape alpha 1.000000");
}

TEST_F(StepSequencerTest, EachAdvanceFadesInFromWhiteAboveEverythingAndTheSquareGoes) {
    startGame();
    EXPECT_EQ(host.last->topWhenPlayed, "shape alpha 1.000000");
    const auto countShapes = [&] {
        return std::count_if(root->children().begin(), root->children().end(),
                             [](const auto& c) { return dynamic_cast<rt::Shape*>(c.get()) != nullptr; });
    };
    // 40 frames outlast the 36 of a 1.5 s fade, so the title's square cannot be mistaken for the
    // next one.
    runFrames(40); // the first fade is over
    EXPECT_EQ(countShapes(), 0);

    // Gives the root another child, so that being on top means something for the new square.
    root->addChild(box(0, 0));
    API::eventListener.send(GameType::NEXT_GAME);
    ASSERT_EQ(countShapes(), 1);
    // A plain pointer, valid only until the fade ends; the last use comes before the frames that
    // remove the square.
    auto* square = root->children().back().get();
    EXPECT_EQ(host.last->topWhenPlayed, "shape alpha 1.000000") << "above the box added before";
    const auto bounds = square->getBounds(root.get());
    // The square is 10001 wide and centred on the root's origin, so it reaches far out on both
    // sides.
    EXPECT_EQ(bounds.x, -5000.5);
    EXPECT_EQ(bounds.right(), 5000.5);
    runFrames(18); // 0.75 s
    EXPECT_GT(square->alpha(), 0);
    EXPECT_LT(square->alpha(), 1);
    // 18 + 19 = 37 frames, one more than the fade lasts.
    runFrames(19); // past 1.5 s
    EXPECT_EQ(countShapes(), 0);
}

TEST_F(StepSequencerTest, MoreGamesOpensAboveTheRunningStep) {
    startGame();
    goTo(3);
    API::eventListener.send(GameType::MORE_GAME);
    // No dispose and no play are written: the request goes to the host and the running step stays
    // as it is.
    EXPECT_THAT(journal.lines, ElementsAre(std::string("more games ") + GameType::MORE_GAME));
    EXPECT_EQ(sequencer->currentStep(), 3);
}

TEST_F(StepSequencerTest, TheItemContainerEmptiesAndReturnsHomeButStaysOnTheRoot) {
    startGame();
    // The container is shared and was put on the root when the sequencer was built.
    auto items = ItemConter::getHander();
    items->addChild(box(10, 10));
    items->addChild(box(20, 20));
    items->setPosition(40, 50);
    // Despite its name this only drops the children and resets the position; the container keeps
    // its parent and its root.
    items->remove();
    EXPECT_EQ(items->numChildren(), 0);
    EXPECT_EQ(items->x(), 0);
    EXPECT_EQ(items->y(), 0);
    EXPECT_EQ(items->parent(), root.get());
    EXPECT_EQ(items->main(), root.get());
    EXPECT_TRUE(items->buttonMode());
}

TEST_F(StepSequencerTest, ABuildOnTheStageAlreadyHappensAtOnce) {
    auto other = library().make<rt::MovieClip>("Root");
    // On the stage before readyStart, unlike the fixture's root, so there is nothing to wait for.
    stage().addChild(other);
    auto second = std::make_shared<StepSequencer>(*other, host);
    second->readyStart();
    EXPECT_THAT(logFrom(1), ElementsAre("init", "state"));
}

} // namespace
} // namespace game
