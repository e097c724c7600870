/*
 * Plays the foam, rinse and dry steps of a car wash on a small root built from plain squares, with
 * a simulated pointer and frames run by hand. A test puts its own zones, stains, drips or bubbles
 * into place, stands the root on the step's frame, calls play and then moves the pointer. The
 * steps do their work in a frame tick, so a frame is run after a move before the results are read.
 * Those are the progress bar, the next button, the gold on disk, the effects sent over the bus and
 * the sounds played.
 */
#include "game/steps/GameStep3.h"
#include "game/steps/GameStep4.h"
#include "game/steps/GameStep5.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/commonLink/component/IBox.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// A root of three frames, the foam, rinse and dry screens: the car "pet" at (100, 100), 600
/// square, with its foam zone "gr", on all three; the bubble container "blankMC" on the first
/// two; the sponge on 1, the shower (a 100 square spray "b" centred on it) on 2, the towel
/// (a 10 square "innerCircle" at its centre) on 3; "btnNext", "progressBar", "txtGold".
/// Zones, stains and drips are put into the car by each test.
class WashStepsTest : public testing::GameTest {
protected:
    std::shared_ptr<rt::MovieClip> root;
    // The text of each EFFECT message in order of arrival. It is emptied only by restart, so a
    // test that plays two steps sees both awards.
    std::vector<std::string> effects;
    std::shared_ptr<int> busOwner = std::make_shared<int>(0);
    // The gold already saved when the current case began. It stays 0 in tests that don't call
    // restart.
    int m_goldBefore = 0;

    void SetUp() override {
        GameTest::SetUp();
        library().registerClass<ProgressBar>("ProgressBar");
        // One factory for each class named by the clips below, registered before the root is made
        // so that its children come out as the real classes and not as plain clips.
        for (auto [name, make] : std::initializer_list<std::pair<const char*, rt::Library::Factory>>{
                 {"Sponge",
                  [] {
                      return std::make_shared<Sponge>();
                  }},
                 {"Shower",
                  [] {
                      return std::make_shared<Shower>();
                  }},
                 {"Towel",
                  [] {
                      return std::make_shared<Towel>();
                  }},
                 {"Bubble",
                  [] {
                      return std::make_shared<Bubble>();
                  }},
                 {"Waterstain",
                  [] {
                      return std::make_shared<Waterstain>();
                  }},
                 {"Drip",
                  [] {
                      return std::make_shared<Drip>();
                  }},
                 {"TouchBox", [] {
                      return std::make_shared<TouchBox>();
                  }}})
            library().registerClass(name, make);
        library().addShape("car", squareArt(600));
        library().addShape("small", squareArt(10));
        library().addClip("progressBarArt", timeline(1, {layer({span("square", "mcMask", 1, 1)})}),
                          "ProgressBar");
        library().addClip("FoamZone", timeline(1, {layer({span("car", "", 1, 1)})}));
        library().addClip(
            "Car", timeline(10, {layer({span("car", "", 1, 10)}), layer({span("FoamZone", "gr", 1, 10)})}));
        library().addClip("Blank", timeline(1, {}));
        library().addClip("SpongeArt", timeline(1, {layer({span("small", "", 1, 1)})}), "Sponge");
        library().addClip("ShowerArt", timeline(1, {layer({centred("square", "b", 50)})}), "Shower");
        library().addClip(
            "TowelArt",
            timeline(1, {layer({centred("square", "", 50)}), layer({centred("small", "innerCircle", 5)})}),
            "Towel");
        library().addClip("BubbleArt", timeline(5, {layer({span("small", "", 1, 5)})}), "Bubble");
        // A stain is nested three deep: the stain holds "a", a picture, which holds another "a",
        // the animation of four frames that the rinse starts.
        library().addClip("StainAnimation", timeline(4, {layer({span("small", "", 1, 4)})}));
        library().addClip("StainPicture", timeline(1, {layer({span("StainAnimation", "a", 1, 1)})}));
        library().addClip("StainArt", timeline(1, {layer({span("StainPicture", "a", 1, 1)})}), "Waterstain");
        library().addClip("DripArt", timeline(3, {layer({span("small", "", 1, 3)})}), "Drip");
        library().addClip("ZoneArt", timeline(1, {layer({span("square", "", 1, 1)})}), "TouchBox");

        auto pet = span("Car", "pet", 1, 3);
        // Moves the car to (100, 100) of the root, the offset that pointAtCar adds.
        pet.keys[0].state.matrix = rt::Matrix::translation(100, 100);
        // The bubble container is a single span over frames 1 and 2, so going from foam to rinse
        // keeps the same object and the bubbles in it. It is absent on frame 3.
        library().addClip(
            "Root", timeline(3, {layer({pet}), layer({span("Blank", "blankMC", 1, 2)}),
                                 layer({span("SpongeArt", "sponge", 1, 1), span("ShowerArt", "shower", 2, 2),
                                        span("TowelArt", "towel", 3, 3)}),
                                 layer({span("Button", "btnNext", 1, 3, 1100)}),
                                 layer({span("progressBarArt", "progressBar", 1, 3, 800)}),
                                 layer({span("TextField", "txtGold", 1, 3, 1200)})}));
        root = library().make<rt::MovieClip>("Root");
        // Without this the root would play on to the next screen as soon as frames are run.
        root->stop();
        stage().addChild(root);
        API::eventListener.add(
            GameType::EFFECT, [this](BusEvent& e) { effects.push_back(e.data.toText()); }, busOwner);
        // The pointer starts away from the car, so a step does no work until the test moves it
        // there.
        offCar();
    }

    /// A fresh root, bus listener and sound record for the next case of a table.
    void restart() {
        stage().removeChild(root.get());
        effects.clear();
        // Lets go of the previous listener's owner before SetUp adds a new listener that writes to
        // the same list.
        busOwner = std::make_shared<int>(0);
        TearDown();
        SetUp();
        // Plays left from the previous case would spoil the count of one in expectCompleted.
        sound->plays.clear();
        // Gold from earlier cases may still be on disk, so the award is checked as a difference.
        // With nothing saved the start is 0.
        const auto saved = goldOnDisk();
        m_goldBefore = saved ? int(saved->asNumber().value_or(0)) : 0;
    }
    static rt::Span centred(std::string symbol, std::string name, double half) {
        auto s = span(std::move(symbol), std::move(name), 1, 1);
        // The square art has its corner at the origin; moving it back by half its size centres it.
        // A half of 50 makes a 100 square reach from -50 to 50.
        s.keys[0].state.matrix = rt::Matrix::translation(-half, -half);
        return s;
    }
    // These look the child up on the root's current frame and dereference it. bubbles() is
    // therefore usable on frames 1 and 2 only.
    rt::MovieClip& pet() const { return *root->getChildByNameAs<rt::MovieClip>("pet"); }
    rt::MovieClip& bubbles() const { return *root->getChildByNameAs<rt::MovieClip>("blankMC"); }
    ProgressBar& bar() const { return *root->getChildByNameAs<ProgressBar>("progressBar"); }
    bool nextShown() const { return root->getChildByName("btnNext")->visible(); }
    /// Puts a mark of the art `symbol` into the car at (x, y) of the car, `size` wide.
    template <class T>
    std::shared_ptr<T> mark(const char* symbol, double x, double y, double size = 20) {
        auto m = library().make<T>(symbol);
        // The art's origin is its corner, so a mark put at (300, 300) with size 20 covers 300 to
        // 320 both ways. The tests point 5 to 10 units further in to hit it.
        m->setPosition(x, y);
        m->setWidth(size);
        m->setHeight(size);
        pet().addChild(m);
        return m;
    }
    /// Runs frames until `done` holds, at most two: the spray reaches full strength on the
    /// tenth held frame, and the rinse sees it then or a frame later, by the order of the ticks.
    /// How many frames it took after the first (0 or 1), or 2 when it never held.
    template <class F>
    int framesUntil(F done) {
        for (int n = 0; n < 2; ++n) {
            runFrames(1);
            if (done())
                return n;
        }
        return 2;
    }
    void pointAtCar(double x, double y) { stage().pointerMove({100 + x, 100 + y}); }
    void offCar() { stage().pointerMove({1000, 740}); }
    /// What every completed washing step has done once: the effect, the gold, the next button.
    void expectCompleted(int gold) {
        EXPECT_EQ(effects, std::vector<std::string>{"goldEffect"});
        // The saved total has to grow by exactly this award, so a step that paid twice would fail
        // here.
        EXPECT_EQ(goldOnDisk(), rt::io::StoreValue::fromNumber(m_goldBefore + gold));
        EXPECT_TRUE(nextShown());
        EXPECT_EQ(sound->count("addGoldSound"), 1);
    }
};

TEST_F(WashStepsTest, FoamIsDoneWhenHalfTheZoneTargetIsScrubbed) {
    struct Case {
        int zones;
        int scrubsNeeded;
    };
    // The target is half the number of zones, rounded down, and a scrub adds 2. Seven zones give a
    // target of 3, reached by the second scrub with 4; twenty give 10, reached by the fifth. With
    // none or one the target is 0 and no scrub is needed.
    const Case cases[] = {{0, 0}, {1, 0}, {7, 2}, {20, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zones);
        restart();
        for (int i = 0; i < c.zones; ++i)
            mark<TouchBox>("ZoneArt", i * 25, 0);
        auto step = std::make_shared<GameStep3>();
        step->play(*root);
        // Even a target of 0 is not met by waiting: the step needs a frame with the pointer over
        // the foam zone.
        runFrames(2);
        EXPECT_FALSE(nextShown()) << "never done off the car";
        EXPECT_EQ(bubbles().numChildren(), 0);

        for (int i = 0; i < c.scrubsNeeded; ++i) {
            EXPECT_FALSE(nextShown()) << i;
            // The zones are 20 wide and 25 apart, so the middle of one never touches its neighbour
            // and each move scrubs a single zone.
            pointAtCar(i * 25 + 10, 10);
            runFrames(1);
            EXPECT_EQ(bar().value(), 2 * (i + 1));
        }
        if (c.scrubsNeeded == 0) {
            pointAtCar(300, 300); // the foam zone, no touch zone
            runFrames(1);
        }
        expectCompleted(200);
        if (c.zones == 20) {
            EXPECT_EQ(bar().value(), 10) << "the bar is full: 10 of 10";
        }
        // The pointer is still over the foam, where a running tick would add a bubble each frame.
        // An unchanged number shows that the tick has stopped.
        const int made = bubbles().numChildren();
        runFrames(3);
        EXPECT_EQ(bubbles().numChildren(), made) << "the tick stops when it is done";
        step->dispose();
    }
}

TEST_F(WashStepsTest, OfTwoZonesUnderTheSpongeTheEarlierChildGoesFirst) {
    mark<TouchBox>("ZoneArt", 0, 0);  // A
    mark<TouchBox>("ZoneArt", 10, 0); // B, overlapping A from x 10 to 20
    // Four zones out of the way bring the target to 3. With A and B alone it would be 1, and the
    // first scrub would end the step.
    for (int i = 0; i < 4; ++i)
        mark<TouchBox>("ZoneArt", 300 + i * 25, 300);
    auto step = std::make_shared<GameStep3>();
    step->play(*root);
    pointAtCar(15, 10);
    runFrames(1);
    EXPECT_EQ(bar().value(), 2);
    // Only A covers x 5. Had the first scrub taken B, A would still be free and the bar would rise
    // to 4 here.
    pointAtCar(5, 10); // only A
    runFrames(1);
    EXPECT_EQ(bar().value(), 2) << "A was taken first";
    EXPECT_FALSE(nextShown());
    pointAtCar(15, 10);
    runFrames(1);
    EXPECT_TRUE(nextShown()) << "B next: 4 of the target 3";
    step->dispose();
}

TEST_F(WashStepsTest, EveryFrameOverTheFoamLeavesOneBubbleUnderThePointer) {
    // These zones lie away from the pointer's path, so none is scrubbed. The target of 2 stays
    // unmet and the tick keeps running.
    for (int i = 0; i < 4; ++i)
        mark<TouchBox>("ZoneArt", 400, 400 + i * 25);
    auto step = std::make_shared<GameStep3>();
    step->play(*root);
    // The foam zone is made invisible by its alpha, yet it still has to register the pointer.
    EXPECT_EQ(pet().getChildByName("gr")->alpha(), 0);
    pointAtCar(200, 100);
    runFrames(30); // still, then moving
    for (int i = 0; i < 10; ++i) {
        pointAtCar(200 + i * 7, 100);
        runFrames(1);
    }
    offCar();
    runFrames(5);
    // Thirty frames at rest and ten in motion make forty; the five frames off the car add nothing.
    ASSERT_EQ(bubbles().numChildren(), 40);
    std::set<int> looks;
    for (const auto& child : bubbles().children()) {
        auto* bubble = dynamic_cast<Bubble*>(child.get());
        ASSERT_NE(bubble, nullptr);
        looks.insert(bubble->showNum());
        EXPECT_GE(bubble->scaleX(), 0.7);
        EXPECT_LT(bubble->scaleX(), 1.7);
        EXPECT_EQ(bubble->scaleX(), bubble->scaleY());
        // The pointer is at y 100 of the car, and the car is 100 down on the root.
        EXPECT_EQ(bubble->y(), 200);
    }
    // The bubble art has five frames, and the look has to stay in the range 1 to 5. Across forty
    // bubbles more than two different looks are expected.
    EXPECT_GE(*looks.begin(), 1);
    EXPECT_LE(*looks.rbegin(), 5);
    EXPECT_GT(looks.size(), 2u);
    EXPECT_TRUE(bar().visible());
    step->dispose();
}

TEST_F(WashStepsTest, GoldIsGradedByTheWholeSecondsEachStepTook) {
    struct Case {
        int stepNo;
        int seconds;
        int gold;
    };
    // The rows sit on both sides of the grade limits, and a limit itself still earns the better
    // grade: foam pays 200 up to 40 seconds, 100 up to 60 and 80 after that. The dry has its
    // limits at 8 and 12.
    const Case cases[] = {{3, 40, 200}, {3, 41, 100}, {3, 60, 100}, {3, 61, 80},  {4, 12, 200}, {4, 13, 100},
                          {4, 19, 80},  {5, 8, 200},  {5, 9, 100},  {5, 12, 100}, {5, 13, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.stepNo << " at " << c.seconds << " s");
        restart();
        // Steps 3, 4 and 5 live on frames 1, 2 and 3 of this root.
        root->gotoAndStop(c.stepNo - 2);
        // Without a stain the dry would be done in its first frame, long before the wanted time.
        // One stain takes five rubs, and 95 percent of that, rounded down, is four.
        if (c.stepNo == 5)
            mark<Waterstain>("StainArt", 300, 300); // four rub frames to do
        std::shared_ptr<IGameStep> step;
        if (c.stepNo == 3)
            step = std::make_shared<GameStep3>();
        else if (c.stepNo == 4)
            step = std::make_shared<GameStep4>();
        else
            step = std::make_shared<GameStep5>();
        step->play(*root);
        // For 40 seconds this is 966 frames. The four working frames bring it to 970, which is
        // 40.4 seconds and still counts as 40 whole ones.
        runFrames(c.seconds * 24 + 6); // the work itself takes under 6 frames more
        EXPECT_FALSE(nextShown());
        // The rinse does nothing without a press. With no bubbles in the container the first
        // pressed frame completes it.
        if (c.stepNo == 4)
            stage().pointerDown(stage().pointer());
        pointAtCar(305, 305);
        runFrames(4);
        expectCompleted(c.gold);
        step->dispose();
    }
}

TEST_F(WashStepsTest, TheFoamsBubblesAreWhatTheRinseWashesAway) {
    // Two zones give a target of 1, so the single scrub further down completes the foam.
    mark<TouchBox>("ZoneArt", 0, 0);
    mark<TouchBox>("ZoneArt", 100, 0);
    auto foam = std::make_shared<GameStep3>();
    foam->play(*root);
    for (int i = 0; i < 6; ++i) {
        // Six bubbles at x 300 to 350 of the car, away from both zones. The frame at (10, 10) then
        // adds the seventh, on the zone that completes the step.
        pointAtCar(300 + i * 10, 300);
        runFrames(1);
    }
    pointAtCar(10, 10);
    runFrames(1);
    ASSERT_TRUE(nextShown());
    // The foam is left through its button here and not by a call to dispose.
    clickOn(*root->getChildByName("btnNext"));
    const int made = bubbles().numChildren();
    ASSERT_EQ(made, 7);
    // Weak pointers, so the test doesn't keep the bubbles alive and can tell the washed ones were
    // really let go.
    std::vector<std::weak_ptr<rt::DisplayObject>> madeBubbles;
    for (const auto& b : bubbles().children())
        madeBubbles.push_back(b);

    root->gotoAndStop(2);
    auto rinse = std::make_shared<GameStep4>();
    rinse->play(*root);
    ASSERT_EQ(bubbles().numChildren(), made) << "the same container carries them on";
    // Seven bubbles times the five washes that each one takes.
    EXPECT_EQ(bar().total(), 35);
    // The spray is 100 wide, so centred on x 325 it covers 275 to 375. That takes in the six
    // bubbles in the row and leaves out the one at x 10.
    pointAtCar(325, 300);
    stage().pointerDown(stage().pointer());
    runFrames(9);
    EXPECT_EQ(bar().value(), 0) << "the spray is not at full strength yet";
    EXPECT_LT(framesUntil([&] { return bar().value() > 0; }), 2);
    EXPECT_EQ(bar().value(), 6) << "every bubble under the spray, not the one left at the zone";
    EXPECT_DOUBLE_EQ(bubbles().getChildAt(0)->alpha(), 0.8);
    EXPECT_FALSE(nextShown());
    // Each bubble has had one wash, from alpha 1 to 0.8, and four more bring it to 0 and remove
    // it. Six bubbles with five washes make the 30 on the bar.
    runFrames(4);
    ASSERT_EQ(bubbles().numChildren(), 1);
    // The last bubble made is the one at the zone, so it has to be the survivor.
    EXPECT_EQ(bubbles().getChildAt(0), madeBubbles.back().lock().get());
    for (std::size_t i = 0; i + 1 < madeBubbles.size(); ++i)
        EXPECT_TRUE(madeBubbles[i].expired()) << i;
    EXPECT_EQ(bar().value(), 30);
    EXPECT_TRUE(nextShown()) << "one bubble left is done";
    EXPECT_EQ(effects.size(), 2u) << "one award per step";
    stage().pointerUp(stage().pointer());
    rinse->dispose();
}

TEST_F(WashStepsTest, TheRinseCompletesAtTheFirstPressWithAtMostOneBubble) {
    for (int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        restart();
        root->gotoAndStop(2);
        for (int i = 0; i < count; ++i)
            bubbles().addChild(library().make<Bubble>("Bubble"));
        auto rinse = std::make_shared<GameStep4>();
        rinse->play(*root);
        runFrames(3);
        EXPECT_FALSE(nextShown()) << "nothing before a press";
        stage().pointerDown(stage().pointer());
        // One held frame is far too short for the full spray, so nothing is washed here. The step
        // completes on the number of bubbles alone, which is why two are not enough.
        runFrames(1);
        stage().pointerUp(stage().pointer());
        EXPECT_EQ(nextShown(), count <= 1);
        rinse->dispose();
    }
}

TEST_F(WashStepsTest, AStainUnderTheFullSprayAppearsOverFiveFramesAndDripsStartRunning) {
    auto stain = mark<Waterstain>("StainArt", 300, 300);
    auto drip = mark<Drip>("DripArt", 310, 310);
    auto farDrip = mark<Drip>("DripArt", 0, 500);
    // Three bubbles keep the rinse from completing at the first press. They sit at the container's
    // origin, out of reach of the spray.
    for (int i = 0; i < 3; ++i)
        bubbles().addChild(library().make<Bubble>("Bubble"));
    root->gotoAndStop(2);
    auto rinse = std::make_shared<GameStep4>();
    rinse->play(*root);
    auto* animation = stain->getChildByNameAs<rt::MovieClip>("a")->getChildByNameAs<rt::MovieClip>("a");
    // Moved off frame 1 beforehand, so that a restart at the first wash can be told from an
    // animation that was never touched.
    animation->gotoAndStop(3);
    EXPECT_EQ(stain->alpha(), 0);

    pointAtCar(300, 300);
    stage().pointerDown(stage().pointer());
    // Five held frames and then five released ones. If the held frames added up over presses, the
    // spray would reach full strength during the nine frames of the next press, where the stain is
    // still expected at 0.
    runFrames(5);
    stage().pointerUp(stage().pointer());
    runFrames(5);
    EXPECT_EQ(stain->alpha(), 0) << "a short press washes nothing";

    stage().pointerDown(stage().pointer());
    runFrames(9);
    EXPECT_EQ(stain->alpha(), 0);
    EXPECT_EQ(drip->alpha(), 0);
    EXPECT_LT(framesUntil([&] { return stain->alpha() > 0; }), 2);
    const double expected[] = {0.2, 0.4, 0.6, 0.8, 1, 1};
    for (double alpha : expected) {
        // The first wash was already made inside framesUntil, so 0.2 is read without running
        // another frame. The second 1 at the end of the list shows that the alpha stops there.
        if (alpha != 0.2)
            runFrames(1);
        EXPECT_DOUBLE_EQ(stain->alpha(), alpha);
        if (alpha == 0.2) {
            EXPECT_EQ(animation->currentFrame(), 1) << "its animation starts at the first wash";
            EXPECT_TRUE(animation->isPlaying());
        }
    }
    EXPECT_EQ(drip->alpha(), 1);
    EXPECT_TRUE(drip->isPlaying());
    // This drip is at (0, 500), and the spray reaches only from 250 to 350 around the pointer.
    EXPECT_EQ(farDrip->alpha(), 0);
    stage().pointerUp(stage().pointer());
    rinse->dispose();
}

TEST_F(WashStepsTest, TheDryIsDoneAfterNinetyFivePercentOfTheRubFrames) {
    root->gotoAndStop(3);
    // Holding the stains here lets their alpha be read even after the step has taken them off the
    // car.
    std::vector<std::shared_ptr<Waterstain>> stains;
    for (int i = 0; i < 4; ++i)
        stains.push_back(mark<Waterstain>("StainArt", 50 + i * 100, 300));
    auto drip = mark<Drip>("DripArt", 50, 500);
    auto dry = std::make_shared<GameStep5>();
    dry->play(*root);
    // Four stains at five rubs each make 20, and 95 percent of that is 19.
    EXPECT_EQ(bar().total(), 19);
    EXPECT_EQ(stains[0]->alpha(), 1);
    runFrames(3);
    EXPECT_FALSE(nextShown());

    int rubbed = 0;
    for (int i = 0; i < 4 && !nextShown(); ++i) {
        pointAtCar(60 + i * 100, 310);
        // The first three stains get their five rubs, which makes 15. The fourth gets four, and
        // the step is done before its last one.
        for (int f = 0; f < 5 && !nextShown(); ++f) {
            runFrames(1);
            ++rubbed;
            // Each frame under the towel takes off a fifth: 0.8, 0.6, 0.4, 0.2 and then 0.
            EXPECT_DOUBLE_EQ(stains[i]->alpha(), 1 - (f + 1) / 5.0);
        }
    }
    EXPECT_EQ(rubbed, 19);
    expectCompleted(200);
    EXPECT_NE(drip->parent(), nullptr);
    // The award has been paid by now, yet the towel still wipes: the dry goes on working until it
    // is disposed, unlike the foam, whose tick ends with completion.
    pointAtCar(60, 510);
    runFrames(1);
    EXPECT_EQ(drip->parent(), nullptr) << "wiped off the car";
    dry->dispose();
}

TEST_F(WashStepsTest, TheDryWithoutStainsIsDoneInItsFirstFrame) {
    root->gotoAndStop(3);
    auto dry = std::make_shared<GameStep5>();
    dry->play(*root);
    // play alone completes nothing. The target of 0 is met in the first tick, with the pointer
    // still off the car.
    EXPECT_FALSE(nextShown());
    runFrames(1);
    expectCompleted(200);
    dry->dispose();
}

} // namespace
} // namespace game
