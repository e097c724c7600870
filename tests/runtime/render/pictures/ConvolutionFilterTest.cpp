/*
 * Runs small kernels over a 3 × 3 grey ramp whose sums can be worked out by hand, and compares
 * single pixels or whole pictures. The ramp goes through a helper that filters into a fresh
 * transparent bitmap, so a result holds nothing but what the filter wrote. Later tests use one-row
 * pictures for alpha, and call the filter directly where source and destination are the same or
 * the regions differ.
 */
#include "runtime/render/pictures/ConvolutionFilter.h"

#include "PictureTestSupport.h"

#include <gtest/gtest.h>

namespace rt::pictures {
namespace {

using testing::bitmapOf;
using testing::grey;
using testing::pixelsOf;

// Grey levels
//   10 20 30
//   40 50 60
//   70 80 90
BitmapData ramp() {
    return bitmapOf(
        3, 3, {grey(10), grey(20), grey(30), grey(40), grey(50), grey(60), grey(70), grey(80), grey(90)});
}

// The matrix is listed row by row from the top. Edge handling and alpha keep the filter's
// defaults, which tests override on the returned value.
ConvolutionFilter kernel3(std::vector<double> m, double divisor = 1, double bias = 0) {
    ConvolutionFilter f;
    f.matrixX = 3;
    f.matrixY = 3;
    f.matrix = std::move(m);
    f.divisor = divisor;
    f.bias = bias;
    return f;
}

// Destination and source have the same size and origin, so a pixel's coordinates mean the same
// place in both.
BitmapData filtered(const BitmapData& source, const ConvolutionFilter& filter) {
    BitmapData dest(source.width(), source.height(), true, 0);
    applyFilter(dest, source, source.rect(), {0, 0}, filter);
    return dest;
}

// Reading one channel is enough for greys, where red, green and blue are equal.
std::uint32_t redAt(const BitmapData& b, int x, int y) {
    return (b.getPixel32(x, y) >> 16) & 0xFF;
}

TEST(ConvolutionFilter, BoxBlurRepeatsEdgePixelsWhenClamping) {
    const BitmapData out = filtered(ramp(), kernel3({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9));
    EXPECT_EQ(out.getPixel32(1, 1), grey(50)); // 450 / 9
    // Top-left: 10 10 20 / 10 10 20 / 40 40 50 = 210; 210 / 9 = 23.3.
    EXPECT_EQ(out.getPixel32(0, 0), grey(23));
    // Bottom-right: 50 60 60 / 80 90 90 / 80 90 90 = 690; 690 / 9 = 76.7.
    EXPECT_EQ(out.getPixel32(2, 2), grey(77));
}

TEST(ConvolutionFilter, OutsideColourFillsTheBorderWhenNotClamping) {
    ConvolutionFilter f = kernel3({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9);
    f.clamp = false;
    f.color = 0xFFFFFF;
    f.alpha = 1;
    const BitmapData out = filtered(ramp(), f);
    // Top-left: five white neighbours (1275) + 10 + 20 + 40 + 50 = 1395; 1395 / 9 = 155.
    EXPECT_EQ(out.getPixel32(0, 0), grey(155));
    // The centre's window lies wholly inside the picture, so the white outside colour must not
    // reach it: still 450 / 9.
    EXPECT_EQ(out.getPixel32(1, 1), grey(50));
}

TEST(ConvolutionFilter, EdgeDetectWithBias) {
    const BitmapData out = filtered(ramp(), kernel3({0, -1, 0, -1, 4, -1, 0, -1, 0}, 1, 128));
    EXPECT_EQ(out.getPixel32(1, 1), grey(128)); // 200 − 200 + 128
    // Top-left, clamped: 40 − (10 + 10 + 20 + 40) + 128 = 88.
    EXPECT_EQ(out.getPixel32(0, 0), grey(88));
    // Bottom-right: 360 − (60 + 80 + 90 + 90) + 128 = 168.
    EXPECT_EQ(out.getPixel32(2, 2), grey(168));
}

TEST(ConvolutionFilter, FirstEntryWeighsTheTopLeftNeighbour) {
    const BitmapData out = filtered(ramp(), kernel3({1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A flipped kernel would read the bottom-right neighbour (90) instead.
    EXPECT_EQ(out.getPixel32(1, 1), grey(10));
    // Here the top-left neighbour is the centre pixel, which also shows that the offset is the
    // same at the border.
    EXPECT_EQ(out.getPixel32(2, 2), grey(50));
}

TEST(ConvolutionFilter, RoundsToNearestAndTreatsDivisorZeroAsOne) {
    // 10 / 4 = 2.5 → 3; 30 / 4 = 7.5 → 8.
    const BitmapData quarter = filtered(ramp(), kernel3({0, 0, 0, 0, 1, 0, 0, 0, 0}, 4));
    EXPECT_EQ(redAt(quarter, 0, 0), 3u);
    EXPECT_EQ(redAt(quarter, 2, 0), 8u);
    // The centre weight alone with divisor 0 must act as divisor 1 and give back the ramp, not
    // divide by zero.
    const BitmapData same = filtered(ramp(), kernel3({0, 0, 0, 0, 1, 0, 0, 0, 0}, 0));
    EXPECT_EQ(pixelsOf(same), pixelsOf(ramp()));
}

TEST(ConvolutionFilter, PreserveAlphaKeepsEachPixelsAlpha) {
    const BitmapData source = bitmapOf(3, 1, {0x10FF0000, 0x80FF0000, 0xF0FF0000});
    ConvolutionFilter f;
    f.matrixX = 3;
    f.matrixY = 1;
    f.matrix = {1, 1, 1};
    f.divisor = 3;
    // Averaging alpha too would give the middle pixel (16 + 128 + 240) / 3 = 128 by chance, but
    // the outer two would change. Red stays 255 because all three neighbours have it, however low
    // their alpha.
    const BitmapData out = filtered(source, f);
    EXPECT_EQ(pixelsOf(out), (std::vector<std::uint32_t>{0x10FF0000, 0x80FF0000, 0xF0FF0000}));
}

TEST(ConvolutionFilter, FilteringAlphaDoesNotBleedTheColourOfTransparentPixels) {
    // Transparent red on both sides of an opaque blue pixel.
    const BitmapData source = bitmapOf(3, 1, {0x00FF0000, 0xFF0000FF, 0x00FF0000});
    ConvolutionFilter f;
    f.matrixX = 3;
    f.matrixY = 1;
    f.matrix = {1, 1, 1};
    f.divisor = 3;
    f.preserveAlpha = false;
    // Alpha is 255 / 3 = 85, or 0x55. Weighted by alpha, the blue sum is also 85, and 85 / 85
    // restores full blue. Unweighted red would be 510 / 3 = 170.
    const BitmapData out = filtered(source, f);
    // A third of the blue's coverage, still pure blue; straight averaging would have mixed in red.
    EXPECT_EQ(out.getPixel32(1, 0), 0x550000FFu);
}

TEST(ConvolutionFilter, FilteringABitmapInPlaceUsesTheOriginalNeighbours) {
    const ConvolutionFilter f = kernel3({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9);
    const BitmapData expected = filtered(ramp(), f);
    BitmapData b = ramp();
    // Written pixel by pixel without a copy, the top-left 10 would already be 23 when its
    // neighbours are summed.
    applyFilter(b, b, b.rect(), {0, 0}, f);
    EXPECT_EQ(pixelsOf(b), pixelsOf(expected));
}

TEST(ConvolutionFilter, DegenerateKernels) {
    // No columns: a plain copy.
    ConvolutionFilter empty;
    EXPECT_EQ(pixelsOf(filtered(ramp(), empty)), pixelsOf(ramp()));
    // Missing entries count as 0: only the first (top-left) weight is given.
    const BitmapData shortMatrix = filtered(ramp(), kernel3({1}));
    EXPECT_EQ(shortMatrix.getPixel32(1, 1), grey(10));
}

TEST(ConvolutionFilter, WritesAtTheDestinationPoint) {
    BitmapData dest(4, 4, true, 0);
    // The rectangle takes 50 60 / 80 90 to the bottom-right corner of the destination. Pixel (1,
    // 1) lies before the destination point and must stay untouched.
    applyFilter(dest, ramp(), {1, 1, 2, 2}, {2, 2}, kernel3({0, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(dest.getPixel32(2, 2), grey(50));
    EXPECT_EQ(dest.getPixel32(3, 3), grey(90));
    EXPECT_EQ(dest.getPixel32(1, 1), 0u);
}

} // namespace
} // namespace rt::pictures
