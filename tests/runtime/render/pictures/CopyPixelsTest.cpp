/*
 * Copies rectangles between tiny bitmaps and compares exact pixels, first replacing, then
 * blending, clipping, overlapping and masking. Small numbers such as 1, 2, 3 serve as pixels where
 * only the position matters. Several tests copy twice into the same bitmap, so the second
 * expectation builds on the first result.
 */
#include "runtime/render/pictures/CopyPixels.h"

#include "PictureTestSupport.h"

#include <gtest/gtest.h>

namespace rt::pictures {
namespace {

using testing::bitmapOf;
using testing::pixelsOf;

TEST(CopyPixels, ReplaceCopiesAlphaAsIs) {
    const BitmapData source = bitmapOf(2, 1, {0x00FF0000, 0x80112233});
    BitmapData dest(2, 1, true, 0xFFFFFFFF);
    // Even a fully transparent pixel replaces the white one, and its hidden red is kept.
    copyPixels(dest, source, source.rect(), {0, 0});
    EXPECT_EQ(pixelsOf(dest), pixelsOf(source));
}

TEST(CopyPixels, BlendDrawsOverWithStraightAlpha) {
    const BitmapData halfRed = bitmapOf(1, 1, {0x80FF0000});
    BitmapData blue(1, 1, true, 0xFF0000FF);
    copyPixels(blue, halfRed, halfRed.rect(), {0, 0}, AlphaMerge::Blend);
    EXPECT_EQ(blue.getPixel32(0, 0), 0xFF80007Fu); // 255·128/255 red, 255·127/255 blue
    // Over nothing, the colour keeps its full strength and its own alpha.
    BitmapData empty(1, 1, true, 0);
    copyPixels(empty, halfRed, halfRed.rect(), {0, 0}, AlphaMerge::Blend);
    EXPECT_EQ(empty.getPixel32(0, 0), 0x80FF0000u);
    // Half over half: alpha 128 + 128·127/255 = 191.75 → 192.
    BitmapData halfBlue(1, 1, true, 0x800000FF);
    copyPixels(halfBlue, halfRed, halfRed.rect(), {0, 0}, AlphaMerge::Blend);
    EXPECT_EQ(halfBlue.getPixel32(0, 0) >> 24, 192u);
}

TEST(CopyPixels, ClipsToBothBitmaps) {
    const BitmapData source = bitmapOf(3, 1, {1, 2, 3});
    BitmapData dest(3, 2, true, 0);
    // Source column 0 would land at x = −1 and is dropped; 2 and 3 land at columns 0 and 1 of row
    // 1.
    copyPixels(dest, source, {0, 0, 3, 1}, {-1, 1});
    EXPECT_EQ(pixelsOf(dest), (std::vector<std::uint32_t>{0, 0, 0, 2, 3, 0}));
    // Columns −2 and −1 do not exist. Column 0 is the rectangle's third, so it lands at x = 2, not
    // at the destination point.
    copyPixels(dest, source, {-2, 0, 3, 1}, {0, 0});
    EXPECT_EQ(pixelsOf(dest), (std::vector<std::uint32_t>{0, 0, 1, 2, 3, 0}));
}

TEST(CopyPixels, OverlappingCopyWithinOneBitmap) {
    BitmapData b = bitmapOf(5, 1, {1, 2, 3, 4, 5});
    // A plain left-to-right copy would read its own output and smear the 1 over the whole row.
    copyPixels(b, b, {0, 0, 4, 1}, {1, 0});
    EXPECT_EQ(pixelsOf(b), (std::vector<std::uint32_t>{1, 1, 2, 3, 4}));
    // The opposite shift needs the opposite order: going right to left would spread the last 4
    // over the row.
    copyPixels(b, b, {1, 0, 4, 1}, {0, 0});
    EXPECT_EQ(pixelsOf(b), (std::vector<std::uint32_t>{1, 2, 3, 4, 4}));
}

TEST(CopyPixels, OpaqueDestinationStaysOpaque) {
    const BitmapData source = bitmapOf(1, 1, {0x00123456});
    BitmapData dest(1, 1, false, 0);
    copyPixels(dest, source, source.rect(), {0, 0});
    EXPECT_EQ(dest.getPixel32(0, 0), 0xFF123456u);
}

TEST(CopyPixels, AlphaSourceScalesTheCopiedAlpha) {
    const BitmapData source = bitmapOf(3, 1, {0xFF112233, 0x80112233, 0xFF112233});
    // Alpha 128 and 255 for the first two columns; the third lies outside the alpha source.
    const BitmapData alphas = bitmapOf(3, 1, {0x00000000, 0x80000000, 0xFF000000});
    BitmapData dest(3, 1, true, 0xFFFFFFFF);
    // The alpha point pairs source column 0 with mask column 1: 255 · 128 / 255 = 128. Column 1
    // keeps its 128 under mask 255, and column 2 gets 0 but keeps its colour.
    copyPixels(dest, source, source.rect(), {0, 0}, alphas, {1, 0});
    EXPECT_EQ(pixelsOf(dest), (std::vector<std::uint32_t>{0x80112233, 0x80112233, 0x00112233}));
    // Blending with the mask: half of the source over white.
    BitmapData white(1, 1, true, 0xFFFFFFFF);
    copyPixels(white, bitmapOf(1, 1, {0xFF000000}), {0, 0, 1, 1}, {0, 0}, alphas, {1, 0}, AlphaMerge::Blend);
    EXPECT_EQ(white.getPixel32(0, 0), 0xFF7F7F7Fu);
}

} // namespace
} // namespace rt::pictures
