/*
 * Checks the behaviour two step bases share, by running one typed suite against each, then covers
 * with plain fixtures what differs between them. A test plays a step on a small synthetic root,
 * drives it through its own calls or through pointer input and frames, and reads the result from
 * the controls, the fake sound list, the event bus and the gold saved on disk. The step finds its
 * controls when it is played, so a test picks the root's frame and prepares the shared state
 * before calling play.
 */
#include "game/steps/base/BaseGameStep.h"
#include "game/steps/base/NormalBaseGameStep.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/type/SaveType.h"
#include "runtime/core/Tweens.h"
#include "tests/game/support/GameFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

/// A step on either base that opens what the tests look at and counts its disposals.
template <class Base>
class ProbeStep : public Base {
public:
    using Base::costTime;
    using Base::m_nextBtn;
    using Base::m_pet;
    using Base::m_progressBar;
    using Base::setCostTime;

    // Counts calls, not effective disposals: a repeated call raises the number even if the base
    // has nothing left to undo.
    void dispose() override {
        Base::dispose();
        ++disposals;
    }
    int disposals = 0;
};

/// A root of two frames: frame 1 holds the car "pet" (10 frames), "btnNext" at x 300, the
/// "progressBar" at x 600 and "txtGold"; frame 2 holds only "btnNext".
template <class Base>
class WorkStepBaseTest : public testing::GameTest {
protected:
    std::shared_ptr<rt::MovieClip> root;
    std::shared_ptr<ProbeStep<Base>> step = std::make_shared<ProbeStep<Base>>();
    std::shared_ptr<rt::Sprite> sponge = box(900, 600, 20);
    int nextGames = 0;
    std::shared_ptr<int> busOwner = std::make_shared<int>(0);

    // The base SetUp must come first, because it registers the "square", "Button" and "TextField"
    // that the timelines below name.
    void SetUp() override {
        GameTest::SetUp();
        library().registerClass<ProgressBar>("ProgressBar");
        library().addClip("progressBarArt", timeline(1, {layer({span("square", "mcMask", 1, 1)})}),
                          "ProgressBar");
        library().addClip("Car", timeline(10, {layer({span("square", "", 1, 10)})}));
        // Only "btnNext" spans both frames, so moving to frame 2 takes the other three controls
        // away and leaves the button.
        library().addClip("Root", timeline(2, {layer({span("Car", "pet", 1, 1)}),
                                               layer({span("Button", "btnNext", 1, 2, 300)}),
                                               layer({span("progressBarArt", "progressBar", 1, 1, 600)}),
                                               layer({span("TextField", "txtGold", 1, 1, 1000)})}));
        root = library().make<rt::MovieClip>("Root");
        // Holds the root on frame 1; otherwise the frames that tests run would carry it on to
        // frame 2, where most controls are gone.
        root->stop();
        stage().addChild(root);
        stage().addChild(sponge);
        API::eventListener.add(
            GameType::NEXT_GAME, [this](BusEvent&) { ++nextGames; }, busOwner);
    }
    // Dereferences the field unchecked, so it may be called only while the root shows frame 1.
    std::string goldText() const {
        return root->template getChildByNameAs<testing::FakeTextField>("txtGold")->text;
    }
    rt::DisplayObject& nextButton() const { return *root->getChildByName("btnNext"); }
};

using Bases = ::testing::Types<BaseGameStep, NormalBaseGameStep>;
// Each TYPED_TEST is built once per base. The fixture is then a dependent base class, which is why
// its members are reached through this->.
TYPED_TEST_SUITE(WorkStepBaseTest, Bases);

TYPED_TEST(WorkStepBaseTest, PlayShowsTheChosenCarAndHidesTheBarAndTheNextButton) {
    // Differs from the fixture's default of 2, so frame 7 can only come from the choice made here.
    DataVo::petNo = 7;
    this->step->play(*this->root);
    EXPECT_EQ(this->step->m_pet->currentFrame(), 7);
    EXPECT_FALSE(this->step->m_nextBtn->visible());
    EXPECT_FALSE(this->step->m_progressBar->visible());
    EXPECT_TRUE(CursorManager::getInstance().isDynamic(this->step->m_nextBtn.get()));
    EXPECT_EQ(this->goldText(), "0") << "nothing saved yet";
}

TYPED_TEST(WorkStepBaseTest, AwardsAddUpInTheStoreAndTheGoldText) {
    this->step->play(*this->root);
    this->step->setScroe(200);
    // Read through a newly opened registry, so the total must already be in the directory when
    // setScroe returns, not just in memory.
    EXPECT_EQ(this->goldOnDisk(), rt::io::StoreValue::fromNumber(200));
    EXPECT_EQ(this->goldText(), "200");
    this->step->setScroe(100, GoldSound::Silent);
    EXPECT_EQ(this->goldOnDisk(), rt::io::StoreValue::fromNumber(300));
    EXPECT_EQ(this->goldText(), "300");
    EXPECT_EQ(this->sound->count("addGoldSound", 1), 1) << "once, and only when asked";
    // The silent award of 100 adds no entry of any kind, so the single play belongs to the award
    // of 200.
    EXPECT_EQ(this->sound->plays.size(), 1u);

    auto again = std::make_shared<ProbeStep<TypeParam>>();
    again->play(*this->root);
    EXPECT_EQ(this->goldText(), "300") << "the next step shows the saved total";
}

TYPED_TEST(WorkStepBaseTest, ASavedTotalThatIsNotANumberCountsAsNothing) {
    // Text stands where a number is expected; the total starts from 0, so an award of 50 saves 50
    // and replaces the text.
    ShareObjectManager::getInstance().setShareData(SaveType::SCROE, rt::io::StoreValue::fromText("lots"));
    this->step->play(*this->root);
    this->step->setScroe(50);
    EXPECT_EQ(this->goldOnDisk(), rt::io::StoreValue::fromNumber(50));
}

TYPED_TEST(WorkStepBaseTest, TheNextButtonIsRevealedOnceAndTheBarNotShownAfterIt) {
    this->step->play(*this->root);
    EXPECT_EQ(this->step->costTime(), 0) << "unset before the reveal";
    // Hidden first, so that the visible pointer checked below must be the work of showNext.
    this->stage().setPointerVisible(false);
    // 84 frames at 24 a second make 3.5 s, and the cost time expected below is 3: whole seconds,
    // with the half dropped.
    this->runFrames(24 * 3 + 12); // 3.5 s
    this->step->showNext();
    this->step->showNext();
    EXPECT_EQ(this->sound->count("pop"), 1);
    EXPECT_EQ(this->step->costTime(), 3);
    EXPECT_TRUE(this->step->m_nextBtn->visible());
    EXPECT_TRUE(this->stage().pointerVisible());
    EXPECT_TRUE(this->step->m_progressBar->visible()) << "shown while it tweens away";

    this->runFrames(12);
    // Hidden by hand, so the bar could become visible again only if showProgessBar still acted
    // after the reveal.
    this->step->m_progressBar->setVisible(false);
    this->step->showProgessBar();
    EXPECT_FALSE(this->step->m_progressBar->visible());
    this->step->setCostTime(9);
    EXPECT_EQ(this->step->costTime(), 9);
}

TYPED_TEST(WorkStepBaseTest, TheBarIsShownOncePerStepFromEmpty) {
    this->step->play(*this->root);
    auto& bar = *this->step->m_progressBar;
    bar.setTotal(4);
    // A leftover value of 3 out of 4 that the first showing has to reset to 0.
    bar.setValue(3);
    this->step->showProgessBar();
    EXPECT_TRUE(bar.visible());
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.fill(), 0);
    bar.setValue(2);
    this->runFrames(2);
    // The value of 2 set since then survives, which shows that a second call does not empty the
    // bar again.
    this->step->showProgessBar();
    EXPECT_EQ(bar.value(), 2);
    EXPECT_GT(bar.scaleY(), 0);
}

TYPED_TEST(WorkStepBaseTest, ClickingNextDisposesTheStepAndAsksForTheNextScreenOnce) {
    this->step->play(*this->root);
    this->step->showNext();
    CursorManager::hideSystemPointer();
    CursorManager::getInstance().addHandsItem(this->sponge);
    this->runFrames(1);
    this->clickOn(this->nextButton());
    EXPECT_EQ(this->nextGames, 1);
    EXPECT_EQ(this->step->disposals, 1);
    // One pop comes from showNext and one from the click; the later click on the disposed step
    // must leave the count at 2.
    EXPECT_EQ(this->sound->count("pop"), 2);
    EXPECT_TRUE(this->stage().pointerVisible());
    EXPECT_EQ(CursorManager::getInstance().handsItem(), nullptr);
    EXPECT_FALSE(CursorManager::getInstance().isDynamic(this->step->m_nextBtn.get()));

    this->step->dispose(); // the sequencer's second call
    this->clickOn(this->nextButton());
    EXPECT_EQ(this->nextGames, 1);
    EXPECT_EQ(this->sound->count("pop"), 2);
}

TYPED_TEST(WorkStepBaseTest, AfterDisposeTheNextButtonNoLongerMovesTheTool) {
    this->step->play(*this->root);
    this->step->showNext();
    this->step->dispose();
    CursorManager::hideSystemPointer();
    CursorManager::getInstance().addHandsItem(this->sponge);
    // The button starts at x 300 and is 100 wide, so this point is its centre; hovering there must
    // neither hide the tool nor bring back the system pointer.
    this->stage().pointerMove({350, 50});
    EXPECT_TRUE(this->sponge->visible());
    EXPECT_FALSE(this->stage().pointerVisible());
}

/// BaseGameStep alone: the per-frame work while the pointer is held.
class HoldingStep : public ProbeStep<BaseGameStep> {
public:
    int ticks = 0;

protected:
    // Replaces the base's per-frame work with a counter, so ticks tells how many frames that work
    // was run for.
    void __enterFrame(rt::Event&) override { ++ticks; }
};

using BaseGameStepTest = WorkStepBaseTest<BaseGameStep>;

TEST_F(BaseGameStepTest, WorkRunsEachFrameOnlyWhileThePointerIsHeld) {
    auto holding = std::make_shared<HoldingStep>();
    holding->play(*root);
    runFrames(3);
    EXPECT_EQ(holding->ticks, 0);
    // A point below the root's controls, so the press counts as holding without touching the
    // button.
    stage().pointerDown({700, 700});
    runFrames(3);
    stage().pointerUp({700, 700});
    runFrames(3);
    // Nine frames have run, but only the middle three had the pointer down.
    EXPECT_EQ(holding->ticks, 3);

    stage().pointerDown({700, 700});
    runFrames(2);
    holding->dispose(); // while held
    runFrames(3);
    stage().pointerUp({700, 700});
    stage().pointerDown({700, 700});
    runFrames(3);
    // The three earlier ticks plus the two held frames before dispose; neither the hold still in
    // progress nor a new press adds more.
    EXPECT_EQ(holding->ticks, 5);
}

TEST_F(BaseGameStepTest, MissingRequiredControlsAreLogged) {
    root->gotoAndStop(2);
    step->play(*root);
    EXPECT_TRUE(log.contains("[BaseGameStep] the frame has no \"pet\""));
    EXPECT_TRUE(log.contains("[BaseGameStep] the frame has no \"progressBar\""));
    // With the bar, car and gold text absent, these calls must still get through, and the button
    // must still be revealed.
    step->showProgessBar();
    step->setScroe(10);
    step->showNext();
    EXPECT_TRUE(step->m_nextBtn->visible());
}

/// NormalBaseGameStep alone: optional car and bar, and the listener registry.
class RegistryStep : public ProbeStep<NormalBaseGameStep> {
public:
    // The base plays first; the subclass then adds its own listener to the inherited m_eventMap,
    // which ties its removal to the base's dispose. The root must already be on the stage, since
    // stage() is dereferenced.
    void play(rt::MovieClip& main) override {
        NormalBaseGameStep::play(main);
        m_eventMap.addListener(*main.stage(), rt::MouseEvent::MOUSE_DOWN, this, &RegistryStep::__mouseDown);
    }
    int presses = 0;

private:
    void __mouseDown(rt::Event&) { ++presses; }
};

using NormalBaseGameStepTest = WorkStepBaseTest<NormalBaseGameStep>;

TEST_F(NormalBaseGameStepTest, AFrameWithoutCarBarOrGoldTextStillWorksAndSaves) {
    root->gotoAndStop(2);
    step->play(*root);
    EXPECT_EQ(step->m_pet, nullptr);
    EXPECT_EQ(step->m_progressBar, nullptr);
    step->showProgessBar();
    step->setScroe(120);
    EXPECT_EQ(goldOnDisk(), rt::io::StoreValue::fromNumber(120));
    step->showNext();
    EXPECT_TRUE(step->m_nextBtn->visible());
    // Unlike BaseGameStep, which logs a missing car or bar, this base accepts their absence
    // silently.
    EXPECT_FALSE(log.contains("has no"));
}

TEST_F(NormalBaseGameStepTest, DisposeRemovesTheSubclassListenersToo) {
    auto registry = std::make_shared<RegistryStep>();
    registry->play(*root);
    stage().pointerDown({700, 700});
    stage().pointerUp({700, 700});
    registry->dispose();
    stage().pointerDown({700, 700});
    // Only the press before dispose is counted; the next check covers the click listener on the
    // button as well.
    EXPECT_EQ(registry->presses, 1);
    EXPECT_FALSE(nextButton().hasEventListener(rt::MouseEvent::CLICK));
}

} // namespace
} // namespace game
