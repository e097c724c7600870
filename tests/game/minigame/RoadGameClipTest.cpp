// The driving game with its real art, on the virtual clock, with the obstacles told in advance.

#include "game/minigame/RoadGameClip.h"

#include "game/minigame/Cartt.h"
#include "game/minigame/CountNumMC.h"
#include "game/minigame/TipBar.h"
#include "game/minigame/obstacle_mc.h"
#include "game/webgame/commonLink/ProgressBar.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Stage.h"
#include "tests/game/support/RealGameFixture.h"
#include "tests/game/support/RoadDraws.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace game {
namespace {

/// The road game as the game reaches it: the skip to the mini-game, its first count-down going.
class RoadGameClipTest : public testing::RealGameTest {
protected:
    // Shares ownership with the display list, so the tests can still read the game's state should
    // the clip leave the stage.
    std::shared_ptr<RoadGameClip> road;
    testing::RoadDraws draws;
    // Counts NEXT_GAME events rather than noting one, so that a second win would show.
    int wins = 0;

    void SetUp() override {
        RealGameTest::SetUp();
        // Installed before the screen opens, so that the obstacle draws are under the test's
        // control from the start.
        draws.install();
        openScreen(10, 2);
        auto* placed = root->getChildByNameAs<RoadGameClip>("stepMC");
        ASSERT_TRUE(placed);
        road = std::static_pointer_cast<RoadGameClip>(placed->shared());
        road->addEventListener(RoadGameClip::NEXT_GAME, [this](rt::Event&) { ++wins; });
    }
    void TearDown() override {
        // The random source is static and would outlast this fixture's draws, so it is put back
        // before the game is taken down.
        MathUtils::setRandom({});
        RealGameTest::TearDown();
    }

    // These helpers dereference what they look up, so they may be used only while the clip or
    // child exists.
    TipBar& tip() const { return *TipBar::getHander(); }
    ProgressBar& bar() const { return *road->getChildByNameAs<ProgressBar>("progressBar"); }
    Cartt& car() const { return *road->getChildByNameAs<Cartt>("car_mc"); }
    rt::MovieClip& clipOf(rt::DisplayObjectContainer& parent, const char* name) const {
        return *parent.getChildByNameAs<rt::MovieClip>(name);
    }
    // Looks at the road's direct children; a finished count-down is removed from them, so 0 means
    // that none is running.
    int countDowns() const {
        return int(std::count_if(road->children().begin(), road->children().end(), [](const auto& c) {
            return dynamic_cast<CountNumMC*>(c.get()) != nullptr;
        }));
    }
    // A running total for the whole test, matching complete log lines. That is why untilCrash
    // compares with the total before it.
    int crashes() const { return int(std::count(log.lines().begin(), log.lines().end(), "撞了")); }
    /// Runs frames until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool until(F done, int limit) {
        // The condition is tested before each frame, so nothing runs if it holds already.
        for (int i = 0; i < limit && !done(); ++i)
            runFrames(1);
        // Asked once more, because the last permitted frame may have made it true.
        return done();
    }
    // The game runs at 24 frames a second and the 0.5 rounds to the nearest frame: 29.5 s gives
    // 708 frames, 0.8 s gives 19.
    void seconds(double s) { runFrames(int(s * 24 + 0.5)); }
    bool untilDriving() {
        return until([this] { return road->isPlay; }, 200);
    }
    // Obstacles that have passed stay in the list until the road is cleared, so n counts all
    // spawned since then, not those in sight.
    bool untilSpawned(std::size_t n) {
        return until([this, n] { return road->arr.size() >= n; }, 400);
    }
    // Needs an obstacle on its way to the car, usually queued through draws just before.
    bool untilCrash() {
        const int before = crashes();
        return until([this, before] { return crashes() > before; }, 200);
    }
    /// Puts the car at `x` (its left edge) the way a finger does.
    void steerTo(double x) {
        // The finger stays down while frames bring the car to x, for at most 24 frames, which is
        // one second. The release follows even if the car has not arrived.
        stage().pointerDown({x, 700});
        until([this, x] { return std::abs(car().x() - x) < 1; }, 24);
        stage().pointerUp({x, 700});
    }
    // No frame runs between or after the two events, so callers see the direct effect of the
    // press.
    void press(rt::Point p) {
        stage().pointerDown(p);
        stage().pointerUp(p);
    }
};

TEST_F(RoadGameClipTest, ACrashJustBeforeThirtySecondsStartsTheClockAgain) {
    ASSERT_TRUE(untilDriving());
    // Leaves time for the obstacle to appear and reach the car, so that the crash falls between 28
    // and 30 seconds.
    seconds(27);
    draws.standard(0); // straight at the car
    ASSERT_TRUE(untilCrash());
    EXPECT_GE(bar().value(), 28);
    EXPECT_LT(bar().value(), 30);
    EXPECT_FALSE(road->isPlay);

    ASSERT_TRUE(untilDriving()) << "the pause, then a new count-down";
    EXPECT_EQ(bar().value(), 0);
    // Had the 28 seconds before the crash been kept, the win would come about 2 seconds into this
    // run. The extra second below then takes it past 30.
    seconds(29.5);
    EXPECT_EQ(wins, 0) << "the seconds before the crash do not count";
    EXPECT_EQ(bar().value(), 29);
    seconds(1);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(bar().value(), 30);
}

TEST_F(RoadGameClipTest, AfterACrashTheCarGoesOnAtItsSpeedAndOnlyItsAccelerationStartsAgain) {
    ASSERT_TRUE(untilDriving());
    seconds(6);
    draws.standard(0);
    ASSERT_TRUE(untilCrash());
    // Remembered because the same road object goes on after the pause; speed and distance have to
    // come through the pause and the count-down unchanged.
    const double crashSpeed = road->speed;
    const double crashDistance = road->distance;
    EXPECT_GT(crashSpeed, 50);
    ASSERT_TRUE(untilDriving());
    EXPECT_EQ(road->speed, crashSpeed);
    EXPECT_EQ(road->distance, crashDistance);
    EXPECT_EQ(road->accel, 0.5);
    runFrames(1);
    // One tick keeps 0.98 of the speed and adds the acceleration, which has itself grown from 0.5
    // to 0.52. A speed of 60 would become 58.8 + 0.52 = 59.32.
    EXPECT_DOUBLE_EQ(road->speed, crashSpeed * 0.98 + 0.52);
}

// A hit ends the tick's pass over the list, so obstacles after the one that hit are neither moved
// nor tested.
TEST_F(RoadGameClipTest, OfTwoObstaclesCrossingInOneTickOnlyTheFirstIsTested) {
    ASSERT_TRUE(untilDriving());
    draws.standard(0);
    draws.standard(0);
    ASSERT_TRUE(untilSpawned(2));
    for (const auto& obstacle : road->arr)
        obstacle->zz = 92; // just short of the line: both cross it in the next tick
    // Kept for comparison: an unchanged tempy shows that the second obstacle was not reached.
    const double secondTempy = road->arr[1]->tempy;
    runFrames(1);
    EXPECT_EQ(crashes(), 1);
    EXPECT_FALSE(road->isPlay);
    EXPECT_EQ(road->arr[1]->zz, 92) << "the second did not move";
    EXPECT_EQ(road->arr[1]->tempy, secondTempy) << "and was not tested";
}

TEST_F(RoadGameClipTest, AnObstacleThatLeapsOverTheLineInOneTickNeverHits) {
    ASSERT_TRUE(untilDriving());
    // Gives the car time to get faster than 60, which the leap below depends on.
    seconds(4);
    draws.oncoming(0);
    ASSERT_TRUE(untilSpawned(1));
    auto obstacle = road->arr[0];
    obstacle->zz = 100; // above the line (y 616), and 100 − speed − 40 is below 0
    // The limit follows from the step: at speed 61 the obstacle goes from 100 to 100 - 61 - 40 =
    // -1 in one tick. At 60 or less it would not get below 0.
    ASSERT_GT(road->speed, 60);
    runFrames(1);
    EXPECT_EQ(crashes(), 0);
    EXPECT_TRUE(road->isPlay);
    EXPECT_EQ(obstacle->parent(), nullptr) << "gone past the viewer";
    EXPECT_EQ(road->arr.size(), 1u) << "but still in the list";
}

TEST_F(RoadGameClipTest, OncomingCarsFarOffTheMiddleShowTheirSide) {
    struct Case {
        double x;
        const char* view;
    };
    // The limit itself still belongs to the middle: 300 shows the plain view, 301 the side. The
    // same holds on the left.
    const Case cases[] = {{450, "pos2"}, {301, "pos2"},  {300, ""},     {0, ""},
                          {-300, ""},    {-301, "pos4"}, {-450, "pos4"}};
    ASSERT_TRUE(untilDriving());
    steerTo(0); // out of the way of every one of them
    std::size_t n = 0;
    for (const auto& c : cases) {
        draws.oncoming(c.x);
        // The list keeps passed cars and no crash clears it, so its length grows by one per case
        // and back() is the newest car.
        ASSERT_TRUE(untilSpawned(++n)) << c.x;
        auto& obstacle = *road->arr.back();
        EXPECT_EQ(obstacle.xx, c.x);
        EXPECT_TRUE(obstacle.oncoming);
        EXPECT_EQ(obstacle.currentFrameLabel(), "oncomingCar");
        auto& view = clipOf(obstacle, "car_mc");
        EXPECT_EQ(view.currentFrameLabel(), c.view) << c.x;
        // A view without a label has to be on frame 1, and one with a side label must have left
        // it.
        EXPECT_EQ(view.currentFrame() == 1, std::string(c.view).empty()) << c.x;
    }
    EXPECT_EQ(crashes(), 0);
}

TEST_F(RoadGameClipTest, ThirtySecondsWinOnceAndTheEndBannerTakesNoPresses) {
    ASSERT_TRUE(untilDriving());
    const int start = rt::getTimer();
    // 30 seconds are 720 frames; two more allow for the timer firing slightly after its frame.
    ASSERT_TRUE(until([this] { return wins > 0; }, 30 * 24 + 2));
    EXPECT_GE(rt::getTimer() - start, 30000);
    EXPECT_FALSE(road->isPlay);
    EXPECT_EQ(bar().value(), 30);
    EXPECT_TRUE(tip().isEnd);
    EXPECT_TRUE(tip().visible());
    EXPECT_FALSE(tip().mouseEnabled());
    EXPECT_EQ(tip().currentFrame(), TipBar::END_FRAME);
    EXPECT_TRUE(clipOf(tip(), "okbtn").isPlaying());

    press({560, 100}); // on the banner
    // Long enough for a wrongly started count-down or run to show up in the checks below.
    seconds(5);
    EXPECT_EQ(tip().currentFrame(), TipBar::END_FRAME);
    EXPECT_EQ(countDowns(), 0);
    EXPECT_FALSE(road->isPlay);
    EXPECT_EQ(wins, 1);
    // As many starts as stops means that no engine sound is left running after the win.
    EXPECT_EQ(plays("petRun"), stops("petRun"));
}

// The first press turns to the second tip. The next one hides the tips and adds a count-down,
// while the run already under way continues until that count-down ends and resets it.
TEST_F(RoadGameClipTest, TheTipsTurnOverAndTheLastOneStartsAFreshRun) {
    EXPECT_TRUE(tip().visible());
    EXPECT_TRUE(tip().mouseEnabled());
    EXPECT_EQ(tip().currentFrame(), 1);
    EXPECT_EQ(countDowns(), 1) << "the first count-down runs beside the tips";
    press({560, 100});
    EXPECT_EQ(tip().currentFrame(), 2);

    ASSERT_TRUE(untilDriving());
    // Moves the car away from START_X, so that its return there proves the reset, and away from
    // the obstacle placed far to the left.
    steerTo(1000);
    draws.standard(-900);
    ASSERT_TRUE(untilSpawned(1));
    // A copy of the pointer, so the obstacle can still be asked for its parent after the list has
    // been emptied.
    const auto early = road->arr[0];
    press({560, 100});
    EXPECT_FALSE(tip().visible());
    EXPECT_FALSE(tip().mouseEnabled());
    EXPECT_EQ(tip().currentFrame(), TipBar::END_FRAME);
    EXPECT_EQ(countDowns(), 1);
    EXPECT_TRUE(road->isPlay) << "the run goes on while the count-down runs";
    // The earlier run has time on its clock; without that, the 0 expected after the restart would
    // prove nothing.
    EXPECT_GT(bar().value(), 2);

    // When that count-down ends, a fresh run starts on a clear road.
    ASSERT_TRUE(until([this] { return countDowns() == 0; }, 80));
    EXPECT_TRUE(road->isPlay);
    EXPECT_EQ(bar().value(), 0);
    EXPECT_DOUBLE_EQ(car().x(), RoadGameClip::START_X);
    EXPECT_TRUE(road->arr.empty());
    EXPECT_EQ(early->parent(), nullptr) << "the earlier run's obstacle went with it";
    EXPECT_EQ(plays("petRun"), 2);
    EXPECT_EQ(stops("petRun"), 1) << "one engine at a time";
}

TEST_F(RoadGameClipTest, ACrashPausesClearsTheRoadAndShowsTheTipsWithANewCountDown) {
    ASSERT_TRUE(untilDriving());
    EXPECT_EQ(plays("petRun"), 1);
    // From here on this local list hides the plays() helper, which is why the helper is called
    // above it.
    const auto plays = sound->actions();
    EXPECT_TRUE(std::any_of(plays.begin(), plays.end(),
                            [](const auto& a) { return a.name == "petRun" && a.loops == 9999; }));
    draws.standard(0);
    ASSERT_TRUE(untilCrash());
    EXPECT_TRUE(clipOf(car(), "crash_mc").isPlaying());
    EXPECT_EQ(clipOf(*road, "tiao").currentFrame(), 1);
    EXPECT_FALSE(clipOf(*road, "tiao").isPlaying());
    EXPECT_EQ(road->disableCountdown, RoadGameClip::CRASH_PAUSE);

    const int crashedAt = rt::getTimer();
    ASSERT_TRUE(until([this] { return countDowns() == 1; }, 40));
    // A frame at 24 a second lasts about 41.7 ms, so the tolerance of 42 allows the pause to be
    // noticed one frame late.
    EXPECT_NEAR(rt::getTimer() - crashedAt, 800, 42) << "20 firings of 40 ms";
    EXPECT_TRUE(log.contains("删除全部"));
    EXPECT_TRUE(road->arr.empty());
    EXPECT_EQ(stops("petRun"), 1);
    EXPECT_TRUE(tip().visible());
    EXPECT_TRUE(tip().mouseEnabled());
    EXPECT_EQ(tip().currentFrame(), 1);
    EXPECT_EQ(road->friction, 0.98);
}

TEST_F(RoadGameClipTest, OpportunitiesComeEvery2000UnitsAndBringGapsOncomingCarsOrBarriers) {
    ASSERT_TRUE(untilDriving());
    steerTo(1000); // out of the way of both
    // Opportunities take the draws in this order: the gap at 2000 units, the standard obstacle at
    // 4000 and the oncoming car at 6000. The gap uses up its turn without adding to the list.
    draws.gap();
    draws.standard(-700);
    draws.oncoming(120);
    ASSERT_TRUE(until([this] { return road->countDown == 2; }, 200));
    EXPECT_GE(road->distance, 2000);
    EXPECT_TRUE(road->arr.empty()) << "a gap in the traffic";
    ASSERT_TRUE(untilSpawned(2));
    EXPECT_GE(road->distance, 6000);
    // The counter also moves on for a gap: 2 after the first opportunity, 4 after the third,
    // though just two obstacles exist.
    EXPECT_EQ(road->countDown, 4);
    EXPECT_TRUE(log.contains("add tem 1"));
    EXPECT_TRUE(log.contains("add tem 2"));

    // These references stay good to the end of the test, because the list still holds obstacles
    // that have left the display.
    const auto& barrier = *road->arr[0];
    const auto& oncoming = *road->arr[1];
    EXPECT_EQ(oncoming.currentFrameLabel(), "oncomingCar");
    EXPECT_EQ(barrier.currentFrameLabel(), "barrier") << "every standard obstacle turns into a barrier";
    EXPECT_NEAR(barrier.xx, -700, 1e-9);
    EXPECT_EQ(barrier.yy, 385);
    EXPECT_TRUE(barrier.obstacle);
    EXPECT_FALSE(barrier.oncoming);
    EXPECT_FALSE(barrier.mouseEnabled());
    // Drawn at its depth from the first frame: small, near the vanishing point.
    EXPECT_LT(oncoming.scaleX(), 0.06);
    // The height on screen follows from the scale: at 0.05 it is 385 + 19.25 = 404.25, and it
    // nears 385 as the obstacle gets smaller with distance.
    EXPECT_NEAR(oncoming.y(), 385 + 385 * oncoming.scaleX(), 1e-9);
    // The nearer obstacle is drawn over the farther one.
    runFrames(1);
    auto* layer = road->getChildByNameAs<rt::DisplayObjectContainer>("objects_mc");
    // A child index can be asked only for a child of the layer, so the barrier must not have
    // passed the viewer yet.
    ASSERT_NE(barrier.parent(), nullptr);
    // Children with a higher index are drawn later and so cover those before them.
    EXPECT_GT(layer->getChildIndex(&barrier), layer->getChildIndex(&oncoming));

    // Both pass the car and leave the road, not the list.
    ASSERT_TRUE(until([&] { return !oncoming.parent() && !barrier.parent(); }, 80));
    EXPECT_EQ(road->arr.size(), 2u);
    EXPECT_EQ(crashes(), 0);
}

/// What each kind does when the car meets it, at speed 40 with acceleration 1.
struct Reaction {
    const char* kind;
    bool crash;
    // Share of the speed kept per tick: 0.98 when driving normally, 0.08 while sliding.
    double friction;
    int slowdown; ///< firings of the slowdown timer
    double accel;
    // Speed directly after collide(), before any frame can change it.
    double speed;
};

// The road fixture already derives from the GoogleTest base, so the parameter comes in through the
// interface; TestWithParam would bring in that base a second time.
class RoadReactionTest : public RoadGameClipTest, public ::testing::WithParamInterface<Reaction> {};

TEST_P(RoadReactionTest, EachKindReactsByItsLabel) {
    const Reaction& r = GetParam();
    ASSERT_TRUE(untilDriving());
    // Put on the layer but not in road->arr, so the driving loop neither moves nor tests it, and
    // collide() is called exactly once, by the test.
    auto obstacle = library().make<obstacle_mc>("obstacle_mc");
    road->getChildByNameAs<rt::DisplayObjectContainer>("objects_mc")->addChild(obstacle);
    obstacle->gotoAndStop(r.kind);
    ASSERT_EQ(obstacle->currentFrameLabel(), r.kind);
    draws.push({0.99}); // a fallen cone's pose: frame 6
    road->speed = 40;
    road->accel = 1;
    // How long 100 units of the obstacle look on the screen.
    const auto drawnLength = [&] {
        // Measures the distance between two points, which leaves out the obstacle's position, and
        // does so in global coordinates, where the effect of z shows. The obstacle's own scale
        // would not reveal it.
        return obstacle->localToGlobal({100, 0}).x - obstacle->localToGlobal({0, 0}).x;
    };
    const double lengthBefore = drawnLength();
    obstacle->collide();
    EXPECT_EQ(crashes(), r.crash ? 1 : 0);
    EXPECT_EQ(road->isPlay, !r.crash);
    EXPECT_EQ(road->friction, r.friction);
    EXPECT_EQ(road->disableCountdown, r.slowdown);
    EXPECT_EQ(road->accel, r.accel);
    EXPECT_DOUBLE_EQ(road->speed, r.speed);

    const std::string kind = r.kind;
    if (kind == "good") {
        EXPECT_TRUE(log.contains("得到分数"));
        EXPECT_EQ(obstacle->currentFrame(), obstacle_mc::COLLECTED_FRAME);
    } else if (kind == "multiplebs") {
        auto& row = clipOf(*obstacle, "ani_mc");
        EXPECT_EQ(row.currentLabel(), "crash");
        EXPECT_TRUE(row.isPlaying());
    } else if (kind == "cone") {
        // 3 × 40, so the push uses the speed from before the cone slows the car; the reduced speed
        // of about 37.3 would give 112.
        EXPECT_EQ(obstacle->z(), 120) << "pushed back by 3 × speed";
        EXPECT_LT(drawnLength(), lengthBefore * 0.9)
            << "and drawn farther away, through the root's perspective";
        EXPECT_EQ(clipOf(*obstacle, "cone_mc").currentFrame(), 6);
    }
    // Crashes are left out, since their timer leads to the tips and a new count-down instead of
    // back to driving.
    if (!r.crash && r.slowdown > 0) {
        // The slide lasts its firings of 40 ms, then the tyres grip again.
        seconds(r.slowdown * 0.04 + 0.1);
        EXPECT_EQ(road->friction, 0.98);
        EXPECT_TRUE(road->isPlay);
        // Back at -1 once the slide is over and its timer has ended.
        EXPECT_EQ(road->disableGameplayINT, -1);
    }
}

// Oil slides for 15 firings, or 600 ms, water and roadkill for 5, or 200 ms; a crash pauses for
// 20. The cone takes a fifteenth of the speed, 40 - 2.67 = 37.33, and trees change nothing. The
// kinds double as test names, so they must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, RoadReactionTest,
                         ::testing::Values(Reaction{"good", false, 0.98, 0, 1, 40},
                                           Reaction{"oil", false, 0.08, 15, 1, 40},
                                           Reaction{"water", false, 0.08, 5, 1, 40},
                                           Reaction{"roadkill", false, 0.08, 5, 1, 40},
                                           Reaction{"barrier", true, 0.98, 20, 1, 40},
                                           Reaction{"fallentree", true, 0.98, 20, 1, 40},
                                           Reaction{"oncomingCar", true, 0.98, 20, 1, 40},
                                           Reaction{"multiplebs", false, 0.98, 0, 0.025, 10},
                                           Reaction{"cone", false, 0.98, 0, 1, 40 - 40.0 / 15},
                                           Reaction{"trees", false, 0.98, 0, 1, 40}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(RoadGameClipTest, ASlideStillRunningWhenTheGameIsWonDoesNotStartItAgain) {
    ASSERT_TRUE(untilDriving());
    // Stops at the first frame on which the bar reads 29, which fixes the start of the last
    // second.
    ASSERT_TRUE(until([this] { return bar().value() == 29; }, 30 * 24));
    // 19 frames, so the slide begins at about 29.8 seconds and its 600 ms end near 30.4, after the
    // win.
    seconds(0.8);
    road->collideOil(); // 600 ms of sliding, past the 30th second
    ASSERT_TRUE(until([this] { return wins > 0; }, 24));
    // Covers the end of the slide and leaves time for a restart, which must not happen.
    seconds(3);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(countDowns(), 0);
    EXPECT_FALSE(road->isPlay);
    // The slide's end still restores the friction after the win, but must not set isPlay again.
    EXPECT_EQ(road->friction, 0.98);
    EXPECT_EQ(tip().currentFrame(), TipBar::END_FRAME);
}

} // namespace
} // namespace game
