/*
 * Runs rectangles and destination points through PixelRegion::map and checks which pixels are left
 * to copy. The image field holds the source rectangle rounded out to whole pixels and cut to the
 * source, before the destination cuts it. A cut on either side moves the start on the other side
 * too, which the offsets check.
 */
#include "runtime/render/pictures/PixelRegion.h"

#include <gtest/gtest.h>
#include <limits>

namespace rt::pictures {
namespace {

struct RegionCase {
    const char* name;
    Rectangle sourceRect;
    Point destPoint;
    IntRect image;
    int srcX, srcY, dstX, dstY, width, height;

    friend void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }
};

class PixelRegions : public ::testing::TestWithParam<RegionCase> {};

// A 10 × 8 source copied into a 6 × 5 destination.
TEST_P(PixelRegions, ClipsSourceAndDestinationTogether) {
    const RegionCase& c = GetParam();
    const BitmapData source(10, 8);
    const BitmapData dest(6, 5);
    const PixelRegion r = PixelRegion::map(source, c.sourceRect, dest, c.destPoint);
    EXPECT_EQ(r.image, c.image);
    // A width of 0 in the table means nothing is left to copy, and the offsets are then not
    // compared.
    if (c.width == 0) {
        EXPECT_TRUE(r.empty());
        return;
    }
    EXPECT_EQ(r.srcX, c.srcX);
    EXPECT_EQ(r.srcY, c.srcY);
    EXPECT_EQ(r.dstX, c.dstX);
    EXPECT_EQ(r.dstY, c.dstY);
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
}

// With the destination point at (-3, -1), a 4 x 4 source loses 3 columns and 1 row: copying starts
// at source (3, 1) and 1 x 3 pixels remain. A start of 0.5 with size 1 ends at 1.5, so it touches
// pixels 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PixelRegions,
    ::testing::Values(
        RegionCase{"Inside", {1, 1, 3, 2}, {2, 2}, {1, 1, 3, 2}, 1, 1, 2, 2, 3, 2},
        RegionCase{"SourceStartsLeftAndAbove", {-2, -1, 4, 3}, {0, 0}, {0, 0, 2, 2}, 0, 0, 2, 1, 2, 2},
        RegionCase{"DestinationPointNegative", {0, 0, 4, 4}, {-3, -1}, {0, 0, 4, 4}, 3, 1, 0, 0, 1, 3},
        RegionCase{"PastTheDestinationEdge", {0, 0, 10, 8}, {4, 3}, {0, 0, 10, 8}, 0, 0, 4, 3, 2, 2},
        RegionCase{"FractionsCoverTouchedPixels", {0.5, 0.5, 1, 1}, {0.9, 0}, {0, 0, 2, 2}, 0, 0, 0, 0, 2, 2},
        RegionCase{"EntirelyOutsideTheSource", {20, 0, 4, 4}, {0, 0}, {20, 0, 0, 4}, 0, 0, 0, 0, 0, 0},
        RegionCase{"EntirelyOutsideTheDestination", {0, 0, 4, 4}, {6, 0}, {0, 0, 4, 4}, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelRegion, HugeAndNonFiniteCoordinatesAreSafe) {
    const BitmapData source(10, 8);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PixelRegion all = PixelRegion::map(source, {-1e300, -1e300, inf, inf}, source, {nan, 0});
    EXPECT_EQ(all.image, (IntRect{0, 0, 10, 8}));
    EXPECT_TRUE(all.empty()); // the clipped-away left edge pushes everything past the destination
    EXPECT_TRUE(PixelRegion::map(source, {0, 0, nan, 4}, source, {0, 0}).empty());
    // Clamped to a limit that fits an int, since converting an out-of-range double to int is
    // undefined.
    EXPECT_EQ(pixelFloor(1e300), 1 << 28);
    // Rounds down, not toward zero, so negative positions land on the pixel that contains them.
    EXPECT_EQ(pixelFloor(-2.5), -3);
}

} // namespace
} // namespace rt::pictures
