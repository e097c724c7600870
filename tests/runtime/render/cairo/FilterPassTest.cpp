/*
 * Runs filters over small synthetic pictures and probes single pixels of the outcome. A test draws
 * a red square into a cairo surface, lets applyFilters change that surface in place, then reads it
 * back as straight ARGB. Probe points are given as distances from the centre pixel, so they can be
 * compared directly with the square's half size and the blur's reach. The margin test stands
 * apart: it draws nothing and checks only the arithmetic for the extra room filters need.
 */
#include "runtime/render/cairo/FilterPass.h"

#include "runtime/render/cairo/PixelOps.h"

#include <gtest/gtest.h>

namespace rt::render {
namespace {

// An odd size gives pixel 30 exactly 30 neighbours on each side, so a square around it can be
// truly symmetric.
constexpr int kSize = 61;
constexpr int kCentre = 30;

/// A transparent picture with an opaque square of `half` pixels each side of the centre.
SurfacePtr squarePicture(int half, std::uint32_t colour = 0xFFFF0000) {
    BitmapData picture(kSize, kSize, true, 0);
    // The side is 2 * half + 1 pixels, counting the centre itself. With half = 5 the box starts at
    // 25 and is 11 wide, covering 25 to 35, so centre + 5 is the last filled pixel and centre + 6
    // the first empty one.
    picture.fillRect(
        {double(kCentre - half), double(kCentre - half), double(2 * half + 1), double(2 * half + 1)}, colour);
    return surfaceFromBitmap(picture);
}

std::shared_ptr<BitmapData> pixels(const SurfacePtr& s) {
    // Read the surface after applyFilters has run; the expectations are about the filtered pixels.
    return bitmapFromSurface(s.get());
}

int alphaAt(const BitmapData& p, int x, int y) {
    return int(p.getPixel32(x, y) >> 24);
}

TEST(FilterPass, MarginsCoverTheSpread) {
    BlurFilter blur;
    blur.blurX = 10;
    blur.blurY = 4;
    blur.quality = 2;
    GlowFilter inner;
    inner.inner = true;
    DropShadowFilter shadow;
    shadow.distance = 10;
    shadow.angle = 0;
    shadow.blurX = shadow.blurY = 4;
    struct Case {
        FilterList filters;
        double scale;
        FilterMargin expected;
    };
    // The extra pixel is added once for the whole list, not per filter: blur then shadow gives 10
    // + (10 + 2) + 1 = 23 across and 4 + 2 + 1 = 7 down. At scale 0.5 the first blur becomes 2 *
    // 2.5 + 1 = 6 and 2 * 1 + 1 = 3.
    const Case cases[] = {
        {{blur}, 1, {11, 5}},         // two passes of half the box each way, and a pixel
        {{blur}, 0.5, {6, 3}},        // sizes follow the picture's scale
        {{inner}, 1, {0, 0}},         // an inner glow stays inside
        {{shadow}, 1, {13, 3}},       // the shadow's offset adds to its spread
        {{blur, shadow}, 1, {23, 7}}, // filters add up
        {{ColorMatrixFilter{}}, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        const FilterMargin m = filterMargin(c.filters, c.scale, c.scale);
        EXPECT_EQ(m.x, c.expected.x);
        EXPECT_EQ(m.y, c.expected.y);
    }
}

TEST(FilterPass, BlurSpreadsAndKeepsTheAmount) {
    const SurfacePtr s = squarePicture(0); // one opaque pixel
    BlurFilter blur;
    blur.blurX = blur.blurY = 9;
    blur.quality = 1;
    applyFilters(s.get(), {blur}, 1, 1);
    const auto p = pixels(s);
    long total = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            total += alphaAt(*p, x, y);
    // The 255 is shared by 81 pixels, about 3.15 each. Stored as 3 they add up to 243, and the
    // tolerance of 81 allows one level of rounding per pixel.
    EXPECT_NEAR(double(total), 255.0, 81.0) << "a 9 x 9 box keeps the amount (each pixel rounds)";
    EXPECT_GT(alphaAt(*p, kCentre + 4, kCentre), 0) << "reaches half the box";
    EXPECT_EQ(alphaAt(*p, kCentre + 5, kCentre), 0) << "and no further";
    EXPECT_EQ(alphaAt(*p, kCentre - 4, kCentre + 4), alphaAt(*p, kCentre + 4, kCentre - 4)) << "symmetric";
}

TEST(FilterPass, BlurQualityAndSizeZeroDoNothing) {
    // Three ways to have no effect: no box at all, a box of one pixel even when repeated, and a
    // large box with no passes. The square's hard edge must survive each of them.
    for (auto [size, quality] : {std::pair{0.0, 1}, std::pair{1.0, 3}, std::pair{20.0, 0}}) {
        const SurfacePtr s = squarePicture(5);
        BlurFilter blur;
        blur.blurX = blur.blurY = size;
        blur.quality = quality;
        applyFilters(s.get(), {blur}, 1, 1);
        const auto p = pixels(s);
        EXPECT_EQ(alphaAt(*p, kCentre + 5, kCentre), 255) << size << " / " << quality;
        EXPECT_EQ(alphaAt(*p, kCentre + 6, kCentre), 0) << size << " / " << quality;
    }
}

TEST(FilterPass, OuterGlowAndKnockout) {
    GlowFilter glow;
    glow.color = 0x0000FF;
    glow.blurX = glow.blurY = 8;
    glow.strength = 2;
    for (bool knockout : {false, true}) {
        glow.knockout = knockout;
        // The filter works in place, so each knockout setting needs a fresh square; only the glow
        // settings are reused.
        const SurfacePtr s = squarePicture(8);
        applyFilters(s.get(), {glow}, 1, 1);
        const auto p = pixels(s);
        // The square ends at centre + 8, so this pixel lies two outside it and can only hold glow.
        const std::uint32_t outside = p->getPixel32(kCentre + 10, kCentre);
        EXPECT_GT(outside >> 24, 100u) << "glow just outside";
        // The exact match holds at partial alpha because pure blue is stored premultiplied as blue
        // equal to alpha, which converts back to 255.
        EXPECT_EQ(outside & 0xFFFFFF, 0x0000FFu) << "in the glow colour";
        EXPECT_EQ(alphaAt(*p, kCentre + 20, kCentre), 0) << "fades out";
        if (knockout)
            EXPECT_EQ(alphaAt(*p, kCentre, kCentre), 0) << "knockout removes the object";
        else
            EXPECT_EQ(p->getPixel32(kCentre, kCentre), 0xFFFF0000u) << "the object stays on top";
    }
}

TEST(FilterPass, InnerGlowStaysInside) {
    GlowFilter glow;
    glow.color = 0x0000FF;
    glow.blurX = glow.blurY = 8;
    glow.strength = 2;
    glow.inner = true;
    const SurfacePtr s = squarePicture(15);
    applyFilters(s.get(), {glow}, 1, 1);
    const auto p = pixels(s);
    // The square reaches centre + 15, so this is one pixel inside its edge. Alpha must stay full
    // there: an inner glow recolours the object without making it thinner.
    const std::uint32_t edge = p->getPixel32(kCentre + 14, kCentre);
    EXPECT_EQ(edge >> 24, 255u);
    EXPECT_GT(edge & 0xFF, 100u) << "blue inside the edge";
    EXPECT_EQ(p->getPixel32(kCentre, kCentre), 0xFFFF0000u) << "centre untouched";
    EXPECT_EQ(alphaAt(*p, kCentre + 17, kCentre), 0) << "nothing outside";
}

TEST(FilterPass, DropShadowFallsAlongItsAngle) {
    DropShadowFilter shadow;
    shadow.distance = 6;
    shadow.angle = 0; // to the right
    shadow.color = 0x00FF00;
    shadow.blurX = shadow.blurY = 2;
    const SurfacePtr s = squarePicture(5);
    applyFilters(s.get(), {shadow}, 1, 1);
    const auto p = pixels(s);
    // The square covers 25 to 35 and its shadow, moved by 6, covers 31 to 41. Pixel 39 is clear of
    // the object and far enough from the shadow's end for the small blur to leave it fully opaque.
    const std::uint32_t right = p->getPixel32(kCentre + 9, kCentre);
    EXPECT_EQ(right, 0xFF00FF00u) << "shadow to the right";
    EXPECT_EQ(alphaAt(*p, kCentre - 8, kCentre), 0) << "none to the left";
    EXPECT_EQ(p->getPixel32(kCentre, kCentre), 0xFFFF0000u) << "object over its shadow";
}

TEST(FilterPass, WeakGlowsDoNothing) {
    // Either factor at zero must suppress the glow even when the other is at full or double value.
    // The probe is two pixels outside the square, where a working glow would show.
    for (auto [strength, alpha] : {std::pair{0.0, 1.0}, std::pair{2.0, 0.0}}) {
        GlowFilter glow;
        glow.strength = strength;
        glow.alpha = alpha;
        const SurfacePtr s = squarePicture(5);
        applyFilters(s.get(), {glow}, 1, 1);
        EXPECT_EQ(alphaAt(*pixels(s), kCentre + 7, kCentre), 0);
    }
}

} // namespace
} // namespace rt::render
