#include "runtime/platform/sdl/FramePacer.h"

#include <gtest/gtest.h>
#include <vector>

namespace rt::sdl {
namespace {

constexpr double kFrame = 1000.0 / 24;

TEST(FramePacerTest, FramesAreDueOnAGridFromTheStartWhateverTheyRunAt) {
    FramePacer pacer(1000, kFrame);
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 1000 + kFrame);
    // Every frame runs 3 ms late, a drift that would add up if each were paced from the last.
    for (int n = 1; n <= 240; ++n) {
        ASSERT_DOUBLE_EQ(pacer.nextDue(), 1000 + n * kFrame) << "frame " << n;
        pacer.frameRan(pacer.nextDue() + 3);
    }
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 1000 + 241 * kFrame);
    EXPECT_EQ(pacer.framesSkipped(), 0u);
}

TEST(FramePacerTest, ALittleLateCatchesUpAFarBehindSkips) {
    struct Case {
        const char* name;
        double ranAt;   ///< when frame 1 (due at 100) ran
        double nextDue; ///< when frame 2 is then due
        std::uint64_t skipped;
    };
    const Case cases[] = {
        {"on time", 100, 200, 0},
        {"early", 90, 200, 0},
        {"late, the next one follows at once", 250, 200, 0},
        {"just under two frames behind frame 2", 399, 200, 0},
        {"two frames behind frame 2", 400, 500, 3},
        {"a long stall", 10'050, 10'100, 99},
    };
    for (const auto& c : cases) {
        FramePacer pacer(0, 100);
        pacer.frameRan(c.ranAt);
        EXPECT_DOUBLE_EQ(pacer.nextDue(), c.nextDue) << c.name;
        EXPECT_EQ(pacer.framesSkipped(), c.skipped) << c.name;
    }
}

TEST(FramePacerTest, AfterASkipTheGridKeepsItsPhase) {
    FramePacer pacer(0, 100);
    pacer.frameRan(1234); // frame 1 ran very late: frames 2 to 12 are dropped
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 1300);
    pacer.frameRan(1301);
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 1400);
}

TEST(FramePacerTest, ANewFrameRateStartsANewGridAtThatMoment) {
    FramePacer pacer(0, 100);
    pacer.frameRan(100);
    pacer.setFrameDuration(100, 150); // the same rate: nothing changes
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 200);
    pacer.setFrameDuration(50, 150);
    EXPECT_DOUBLE_EQ(pacer.frameDuration(), 50);
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 200);
    pacer.frameRan(200);
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 250);
    pacer.setFrameDuration(0, 300); // refused
    EXPECT_DOUBLE_EQ(pacer.frameDuration(), 50);
}

} // namespace
} // namespace rt::sdl
