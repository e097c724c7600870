/*
 * Checks a pulsing glow at exact times: each test acts on a sprite through DisplayObjectFilter,
 * runs the runtime frame by frame, then reads the result back through GlowPulse::glowOf and the
 * sprite's filter list. Time comes from the frame count, so the expected values are worked out by
 * hand and compared to within 1e-9. Frame numbers are absolute, so a test has to visit them in
 * rising order.
 */
#include "game/webgame/utils/filters/GlowPulse.h"

#include "game/webgame/utils/filters/DisplayObjectFilter.h"
#include "runtime/core/Tweens.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <variant>

namespace game {
namespace {

// Frames run at 24 a second, frame n at n × 1000 ÷ 24 ms; glows start at 0 ms. Steps ease with
// e(t) = t · (2 − t).
class GlowTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<rt::Sprite> sprite = box(0, 0, 10);

    // Null when the sprite carries no glow, so tests assert on it before reading through it.
    const rt::GlowFilter* glow() const { return GlowPulse::glowOf(*sprite); }
    // Takes an absolute frame and runs the difference: at frame 3, runToFrame(24) runs 21 frames.
    void runToFrame(int frame) { runFrames(frame - int(runtime.frameCount())); }
};

TEST_F(GlowTest, RisesToBlurMaxInATenthOfASecondThenSwingsOneSecondEachWay) {
    DisplayObjectFilter::gradualGlow(*sprite, 2, 10, 0x00FF00);
    struct Sample {
        int frame;
        double blur;
        double alpha;
    };
    // The samples sit on both sides of the turns at 100, 1100 and 2100 ms. Downwards the blur is
    // 10 − 8e, so e = 0.99 gives 2.08; upwards it is 2 + 8e, so e = 0.049375 gives 2.395.
    const Sample samples[] = {
        {1, 10 * 95.0 / 144, 95.0 / 144}, // 41.7 ms: t = 5/12, e = 95/144, from nothing to blur 10
        {2, 10 * 35.0 / 36, 35.0 / 36},   // 83.3 ms: t = 5/6, e = 35/36
        {3, 9.605, 1},                    // 125 ms: the swing to 2 began at 100 ms; e(0.025) = 0.049375
        {24, 2.08, 1},                    // 1000 ms: e(0.9) = 0.99
        {27, 2.395, 1},                   // 1125 ms: back up to 10 since 1100 ms
        {51, 9.605, 1},                   // 2125 ms: down again since 2100 ms
    };
    for (const Sample& s : samples) {
        runToFrame(s.frame);
        const rt::GlowFilter* g = glow();
        ASSERT_NE(g, nullptr) << "frame " << s.frame;
        EXPECT_NEAR(g->blurX, s.blur, 1e-9) << "frame " << s.frame;
        EXPECT_EQ(g->blurY, g->blurX);
        EXPECT_NEAR(g->alpha, s.alpha, 1e-9) << "frame " << s.frame;
        EXPECT_EQ(g->color, 0x00FF00u);
        EXPECT_EQ(g->strength, 2);
        EXPECT_FALSE(g->inner);
    }
    // After 51 frames of changes there is still one filter: a step replaces the glow instead of
    // adding another.
    EXPECT_EQ(sprite->filters().size(), 1u);
}

TEST_F(GlowTest, RemovalStopsEveryTweenAndFadesTheGlowOutKeepingOtherFilters) {
    sprite->setFilters({rt::BlurFilter{}});
    DisplayObjectFilter::gradualGlow(*sprite, 2, 10, 0xFF0000, 0.5, 3, GlowSide::Inner);
    runToFrame(24);
    ASSERT_NE(glow(), nullptr);
    EXPECT_NEAR(glow()->blurX, 2.08, 1e-9);
    EXPECT_EQ(glow()->strength, 3);
    EXPECT_TRUE(glow()->inner);

    // A tween that has nothing to do with the glow. Removal has to stop it too, which is why x is
    // still 0 at frame 80.
    rt::Tweens::instance().to(sprite, 5, {{"x", 100}});
    DisplayObjectFilter::removeGradualGlow(*sprite);
    EXPECT_FALSE(rt::Tweens::instance().isTweening(sprite.get()));

    runToFrame(25); // 41.7 ms into the fade: what is left is 1 − 95/144 = 49/144
    ASSERT_NE(glow(), nullptr);
    EXPECT_NEAR(glow()->blurX, 2.08 * 49 / 144, 1e-9);
    EXPECT_NEAR(glow()->alpha, 0.5 * 49 / 144, 1e-9);
    // The fade started at 1000 ms and lasts 100 ms. Frame 26, at 1083 ms, would still show a
    // remnant; frame 27, at 1125 ms, is the first one past the end.
    runToFrame(27); // past 1100 ms
    EXPECT_EQ(glow(), nullptr);
    ASSERT_EQ(sprite->filters().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<rt::BlurFilter>(sprite->filters()[0]));
    runToFrame(80);
    EXPECT_EQ(glow(), nullptr) << "the pulse stays stopped";
    EXPECT_EQ(sprite->x(), 0);
}

TEST_F(GlowTest, RemovingAGlowThatNeverShowedLeavesTheFiltersAlone) {
    sprite->setFilters({rt::BlurFilter{}});
    DisplayObjectFilter::gradualGlow(*sprite, 2, 10, 0xFF0000);
    // No frame runs between the two calls, so there is no visible glow to fade.
    DisplayObjectFilter::removeGradualGlow(*sprite);
    runToFrame(10);
    ASSERT_EQ(sprite->filters().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<rt::BlurFilter>(sprite->filters()[0]));
}

TEST_F(GlowTest, ANewGlowTakesOverFromWhereTheOldOneIs) {
    DisplayObjectFilter::gradualGlow(*sprite, 2, 10, 0xFF0000);
    runToFrame(24); // blur 2.08, red
    DisplayObjectFilter::gradualGlow(*sprite, 4, 6, 0x0000FF);
    runToFrame(25); // rising from 2.08 to 6 since 1000 ms: e = 95/144
    // About 4.67. A rise that restarted from nothing would give 6 × 95/144, about 3.96, so this
    // value tells the two apart.
    EXPECT_NEAR(glow()->blurX, 2.08 + (6 - 2.08) * 95 / 144, 1e-9);
    runToFrame(27); // swinging from 6 to 4 since 1100 ms
    EXPECT_NEAR(glow()->blurX, 6 - 2 * 0.049375, 1e-9);
    EXPECT_EQ(glow()->color, 0x0000FFu);
    EXPECT_EQ(sprite->filters().size(), 1u);
}

TEST_F(GlowTest, APulseNeverKeepsItsObjectAlive) {
    DisplayObjectFilter::gradualGlow(*sprite, 2, 10, 0xFF0000);
    // Leaves the pulse in mid-rise, at 83.3 ms, so its tweens are running when the sprite's owner
    // lets go.
    runFrames(2);
    std::weak_ptr<rt::Sprite> weak = sprite;
    sprite.reset();
    EXPECT_TRUE(weak.expired());
    runFrames(2);
}

TEST_F(GlowTest, AnObjectWithoutASharedOwnerGetsNoGlow) {
    // Lives on the stack, so no shared_ptr owns it. The call is expected to log and leave the
    // filters empty.
    rt::Sprite loose;
    DisplayObjectFilter::gradualGlow(loose, 2, 10, 0xFF0000);
    runFrames(3);
    EXPECT_TRUE(loose.filters().empty());
    EXPECT_TRUE(log.contains("gradualGlow"));
}

TEST_F(GlowTest, GrayReplacesEveryFilterWithTheGreyScaleMatrix) {
    sprite->setFilters({rt::BlurFilter{}, rt::GlowFilter{}});
    DisplayObjectFilter::gray(*sprite);
    ASSERT_EQ(sprite->filters().size(), 1u);
    const auto* matrix = std::get_if<rt::ColorMatrixFilter>(&sprite->filters()[0]);
    ASSERT_NE(matrix, nullptr);
    // Four rows of five: red, green, blue, alpha. The three colour rows are equal and their
    // weights add up to 1, so white stays white and pure red 255 becomes about 79 in all three
    // channels. The last row passes alpha through.
    const std::array<double, 20> expected{0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0,
                                          0.3086, 0.6094, 0.082, 0, 0, 0,      0,      0,     1, 0};
    EXPECT_EQ(matrix->matrix, expected);
}

} // namespace
} // namespace game
