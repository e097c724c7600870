/*
 * Tests what depends on elapsed time: the scheduler's clock, timers, delayed calls, easing curves
 * and tweens. Time is virtual and advances with runFrames, 24 frames to the second, so expected
 * moments can be worked out by hand. A deadline between two frames is served at the first frame at
 * or after it, which is why a 100 ms delay is seen at 125.
 */
#include "runtime/core/Easing.h"
#include "runtime/core/Timer.h"
#include "runtime/core/Tweens.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace rt {
namespace {

using ::testing::ElementsAre;
using testing::RuntimeTest;

class TimeTest : public RuntimeTest {};

TEST_F(TimeTest, TheVirtualClockMovesExactlyOneTwentyFourthOfASecondAFrame) {
    runFrames(24);
    // A step of 1000/24 ms has no exact binary form, so exact equality demands that rounding
    // errors do not pile up over the 24 frames.
    EXPECT_EQ(Scheduler::instance().now(), 1000.0);
    EXPECT_EQ(getTimer(), 1000);
}

TEST_F(TimeTest, ATimerTicksItsRepeatCountThenCompletes) {
    auto timer = std::make_shared<Timer>(100, 3);
    std::vector<std::string> calls;
    timer->addEventListener(TimerEvent::TIMER, [&](Event&) {
        calls.push_back("tick " + std::to_string(timer->currentCount()) + " at " +
                        std::to_string(getTimer()));
    });
    timer->addEventListener(TimerEvent::TIMER_COMPLETE, [&](Event&) { calls.push_back("complete"); });
    timer->start();
    // The deadlines 100, 200 and 300 ms fall to frames 3, 5 and 8, at 125, 208.3 and 333.3 ms, and
    // getTimer drops the fraction. They keep to the 100 ms grid: counting from the previous tick
    // would have put the second one at 250.
    runFrames(24);
    // Ticks fire between frames, at the first frame at or after each 100 ms.
    EXPECT_THAT(calls, ElementsAre("tick 1 at 125", "tick 2 at 208", "tick 3 at 333", "complete"));
    EXPECT_FALSE(timer->running());
}

TEST_F(TimeTest, StopKeepsTheCountResetClearsIt) {
    // The delay equals one frame, so each frame while running gives one tick: three before the
    // stop, none during the pause and one after the restart.
    auto timer = std::make_shared<Timer>(1000 / 24.0);
    timer->start();
    runFrames(3);
    timer->stop();
    runFrames(3);
    EXPECT_EQ(timer->currentCount(), 3);
    timer->start();
    runFrames(1);
    EXPECT_EQ(timer->currentCount(), 4);
    timer->reset();
    EXPECT_EQ(timer->currentCount(), 0);
    EXPECT_FALSE(timer->running());
}

TEST_F(TimeTest, ADestroyedTimerNeverFires) {
    int ticks = 0;
    {
        auto timer = std::make_shared<Timer>(10);
        timer->addEventListener(TimerEvent::TIMER, [&](Event&) { ++ticks; });
        timer->start();
    }
    // The shared pointer in the block owned the timer. A running timer is not kept alive by the
    // scheduler, so its pending ticks end with it.
    runFrames(5);
    EXPECT_EQ(ticks, 0);
}

TEST_F(TimeTest, DelayedCallsAndIntervals) {
    std::vector<std::string> calls;
    const unsigned once = setTimeout([&] { calls.push_back("once " + std::to_string(getTimer())); }, 100);
    const unsigned cancelled = setTimeout([&] { calls.push_back("cancelled"); }, 100);
    clearTimeout(cancelled);
    // Declared before the call so that the callback can clear its own interval: by the time it
    // first runs, the variable holds the id that setInterval returned.
    unsigned every = 0;
    int n = 0;
    every = setInterval(
        [&] {
            calls.push_back("every " + std::to_string(getTimer()));
            if (++n == 2)
                clearInterval(every);
        },
        250);
    EXPECT_NE(once, 0u);
    runFrames(24);
    EXPECT_THAT(calls, ElementsAre("once 125", "every 250", "every 500"));
}

TEST_F(TimeTest, EasingCurvesAtKnownPoints) {
    struct Case {
        Ease curve;
        double t, expected;
    };
    // At half time quadratic out gives 1 - (1 - 0.5) * (1 - 0.5) = 0.75, the mirror image of
    // quadratic in with 0.5 * 0.5 = 0.25. The rows at 0 and 1 check that a curve starts and ends
    // exactly in place.
    const Case cases[] = {
        {Ease::Linear, 0.25, 0.25},   {Ease::QuadOut, 0.5, 0.75}, {Ease::QuadIn, 0.5, 0.25},
        {Ease::QuadOut, 0, 0},        {Ease::QuadOut, 1, 1},      {Ease::ElasticOut, 0, 0},
        {Ease::ElasticOut, 1, 1},     {Ease::ElasticIn, 0, 0},    {Ease::ElasticIn, 1, 1},
        {Ease::ElasticOut, 0.075, 1}, // the first peak: 2^(-0.75)·sin(0)+1 = 1
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ease(c.curve, c.t), c.expected, 1e-9) << int(c.curve) << " at " << c.t;
    EXPECT_GT(ease(Ease::ElasticOut, 0.15), 1.0) << "elastic out overshoots";
    EXPECT_LT(ease(Ease::ElasticIn, 0.85), 0.0) << "elastic in pulls back first";
}

TEST_F(TimeTest, TweensEaseOutByDefaultAndCallBackOnCompletion) {
    auto target = box(0, 0);
    stage().addChild(target);
    bool done = false;
    Tweens::instance().to(target, 1.0, {{"x", 100}, {"alpha", 0}}, {.onComplete = [&] {
                              done = true;
                          }});
    runFrames(12);
    EXPECT_NEAR(target->x(), 75, 1e-9) << "quadratic ease-out at half time";
    EXPECT_FALSE(done);
    runFrames(12);
    // The end value has to be hit to within a few units of the last binary place, whereas the
    // half-way value above is allowed a wider tolerance.
    EXPECT_DOUBLE_EQ(target->x(), 100);
    EXPECT_DOUBLE_EQ(target->alpha(), 0);
    EXPECT_TRUE(done);
}

TEST_F(TimeTest, TweenDelaysTakeOversAndKills) {
    auto target = box(0, 0);
    Tweens& tweens = Tweens::instance();
    tweens.to(target, 1.0, {{"x", 100}}, {.ease = Ease::Linear, .delaySeconds = 0.5});
    runFrames(12);
    EXPECT_DOUBLE_EQ(target->x(), 0) << "still waiting";
    tweens.to(target, 0.5, {{"x", -100}}, {.ease = Ease::Linear});
    // These frames lead up to 1.5 seconds, just when the delayed first tween would have brought x
    // to 100. Finding -100 shows that the newer tween, finished after half of them, took x over
    // for good.
    runFrames(24);
    EXPECT_DOUBLE_EQ(target->x(), -100) << "the newer tween owns x";
    tweens.to(target, 1.0, {{"y", 50}});
    // Killed before any frame has run, so the tween never takes a step and y keeps its start
    // value.
    tweens.killTweensOf(target.get());
    runFrames(24);
    EXPECT_DOUBLE_EQ(target->y(), 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TimeTest, TweensDoNotKeepTheirTargetsAlive) {
    auto target = box(0, 0);
    std::weak_ptr<Sprite> weak = target;
    Tweens::instance().to(target, 1.0, {{"x", 100}});
    target.reset();
    // The target is gone at once because the tween holds no ownership. The tween's own entry may
    // stay until frames run, so the count is checked after them.
    EXPECT_TRUE(weak.expired());
    runFrames(2);
    EXPECT_EQ(Tweens::instance().activeCount(), 0u);
}

} // namespace
} // namespace rt

namespace rt {
namespace {

TEST_F(TimeTest, ATickListenerCanGiveTheTimerMoreRepeats) {
    auto timer = std::make_shared<Timer>(100, 2);
    int completes = 0;
    // On the second tick the count meets the limit of 2, and the listener raises the limit to 3 in
    // that moment. The timer must compare the two after its listeners have run, or it would
    // complete one tick early; it then completes once, after the third.
    timer->addEventListener(TimerEvent::TIMER, [&](Event&) {
        if (timer->currentCount() == 2 && timer->repeatCount() == 2)
            timer->setRepeatCount(3);
    });
    timer->addEventListener(TimerEvent::TIMER_COMPLETE, [&](Event&) { ++completes; });
    timer->start();
    runFrames(24);
    EXPECT_EQ(timer->currentCount(), 3);
    EXPECT_EQ(completes, 1);
}

} // namespace
} // namespace rt
