/*
 * Draws tiny bitmaps through drawBitmap and compares the result with pixels worked out by hand.
 * Several tests share one 2 × 2 source of four distinct opaque colours, so a wrong pixel shows at
 * once which source pixel it came from. Expected pixels are listed row by row from the top left.
 */
#include "runtime/render/pictures/DrawBitmap.h"

#include "PictureTestSupport.h"

#include <gtest/gtest.h>

namespace rt::pictures {
namespace {

using testing::bitmapOf;
using testing::pixelsOf;

constexpr std::uint32_t A = 0xFFAA0000;
constexpr std::uint32_t B = 0xFF00BB00;
constexpr std::uint32_t C = 0xFF0000CC;
constexpr std::uint32_t D = 0xFFDDDDDD;

BitmapData square() {
    return bitmapOf(2, 2, {A, B, C, D});
}

TEST(DrawBitmap, IdentityCopiesAndTranslationMoves) {
    BitmapData dest(3, 3, true, 0);
    drawBitmap(dest, square(), Matrix::translation(1, 1));
    EXPECT_EQ(pixelsOf(dest), (std::vector<std::uint32_t>{0, 0, 0, 0, A, B, 0, C, D}));
}

TEST(DrawBitmap, NearestScalingMakesBlocks) {
    BitmapData dest(4, 4, true, 0);
    drawBitmap(dest, square(), Matrix::scaling(2, 2));
    EXPECT_EQ(pixelsOf(dest), (std::vector<std::uint32_t>{A, A, B, B, A, A, B, B, C, C, D, D, C, C, D, D}));
}

TEST(DrawBitmap, BilinearScalingBlendsNeighbours) {
    const BitmapData ramp = bitmapOf(2, 1, {0xFF000000, 0xFFFFFFFF});
    BitmapData nearest(4, 1, true, 0);
    drawBitmap(nearest, ramp, Matrix::scaling(2, 1));
    EXPECT_EQ(pixelsOf(nearest),
              (std::vector<std::uint32_t>{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));
    BitmapData smooth(4, 1, true, 0);
    drawBitmap(smooth, ramp, Matrix::scaling(2, 1), {}, Smoothing::Bilinear);
    // Pixel centres 1.5 and 2.5 sample a quarter and three quarters of the way: 63.75 → 64, 191.25 → 191.
    EXPECT_EQ(smooth.getPixel32(1, 0), 0xFF404040u);
    EXPECT_EQ(smooth.getPixel32(2, 0), 0xFFBFBFBFu);
}

TEST(DrawBitmap, DrawsOverTheExistingPixels) {
    BitmapData dest(1, 1, true, 0xFF0000FF);
    drawBitmap(dest, bitmapOf(1, 1, {0x80FF0000}));
    // Source alpha 0x80 is 128 of 255: red becomes 255 × 128 / 255 = 0x80, and the blue beneath
    // keeps 255 × 127 / 255 = 0x7F.
    EXPECT_EQ(dest.getPixel32(0, 0), 0xFF80007Fu);
}

TEST(DrawBitmap, ColourTransformAndClip) {
    BitmapData dest(2, 2, true, 0);
    // The clip starts at x = 1 and is one pixel wide, so column 0 keeps its zeros. The tint
    // replaces the colours and leaves alpha at 0xFF.
    drawBitmap(dest, square(), {}, ColorTransform::tint(0x102030), Smoothing::Nearest, Rectangle{1, 0, 1, 2});
    EXPECT_EQ(pixelsOf(dest), (std::vector<std::uint32_t>{0, 0xFF102030, 0, 0xFF102030}));
}

TEST(DrawBitmap, FlatMatrixDrawsNothing) {
    BitmapData dest(2, 2, true, 0x01020304);
    // A horizontal scale of 0 has no inverse, so destination pixels cannot be mapped back to the
    // source.
    drawBitmap(dest, square(), Matrix::scaling(0, 1));
    EXPECT_EQ(pixelsOf(dest), std::vector<std::uint32_t>(4, 0x01020304));
}

TEST(DrawBitmap, OntoItselfReadsTheOriginal) {
    BitmapData b = bitmapOf(3, 1, {A, B, C});
    // Copying in place from left to right would smear A over the whole row. Nothing is drawn on
    // column 0, so its A stays.
    drawBitmap(b, b, Matrix::translation(1, 0));
    EXPECT_EQ(pixelsOf(b), (std::vector<std::uint32_t>{A, A, B}));
}

} // namespace
} // namespace rt::pictures
