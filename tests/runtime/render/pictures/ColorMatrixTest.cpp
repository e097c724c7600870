#include "runtime/render/pictures/ColorMatrix.h"

#include "PictureTestSupport.h"

#include <gtest/gtest.h>

namespace rt::pictures {
namespace {

using testing::bitmapOf;
using testing::pixelsOf;

const ColorMatrixFilter kGrey{
    {0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0, 0, 0, 0, 1, 0}};
const ColorMatrixFilter kNegative{{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 1}};

struct MatrixCase {
    const char* name;
    ColorMatrixFilter filter;
    std::uint32_t in;
    std::uint32_t out;

    friend void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }
};

class ColorMatrixPixels : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(ColorMatrixPixels, FiltersOnePixel) {
    const MatrixCase& c = GetParam();
    BitmapData b = bitmapOf(1, 1, {c.in});
    applyFilter(b, b, b.rect(), {0, 0}, c.filter);
    EXPECT_EQ(b.getPixel32(0, 0), c.out) << std::hex << b.getPixel32(0, 0);
}

INSTANTIATE_TEST_SUITE_P(
    KnownPixels, ColorMatrixPixels,
    ::testing::Values(
        // The weights add up to 1: white must stay white, not drop to 254 through rounding down.
        MatrixCase{"GreyWhite", kGrey, 0xFFFFFFFF, 0xFFFFFFFF},
        MatrixCase{"GreyBlack", kGrey, 0xFF000000, 0xFF000000},
        // 0.3086 × 255 = 78.69 → 79; 0.6094 × 255 = 155.4 → 155; 0.082 × 255 = 20.9 → 21.
        MatrixCase{"GreyRed", kGrey, 0xFFFF0000, 0xFF4F4F4F},
        MatrixCase{"GreyGreenHalfAlpha", kGrey, 0x8000FF00, 0x809B9B9B},
        MatrixCase{"GreyBlue", kGrey, 0xFF0000FF, 0xFF151515},
        // Alpha row 0, 0, 0, 1, 1: alpha gains one step, clamped at 255.
        MatrixCase{"NegativeHalfAlpha", kNegative, 0x80123456, 0x81EDCBA9},
        MatrixCase{"NegativeOpaque", kNegative, 0xFF000000, 0xFFFFFFFF},
        // Doubling red with an offset of −10 clamps at both ends.
        MatrixCase{"ClampHigh",
                   ColorMatrixFilter{{2, 0, 0, 0, -10, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
                   0xFFC80000, 0xFFFF0000},
        MatrixCase{"ClampLow",
                   ColorMatrixFilter{{2, 0, 0, 0, -10, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
                   0xFF030000, 0xFF000000},
        // Alpha from red: a mask made from a picture's red channel.
        MatrixCase{"AlphaFromRed",
                   ColorMatrixFilter{{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0}},
                   0xFF40A0C0, 0x4040A0C0},
        // 0.5 × 51 = 25.5 rounds up to 26.
        MatrixCase{"RoundsHalfUp",
                   ColorMatrixFilter{{0.5, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
                   0xFF330000, 0xFF1A0000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorMatrix, WritesOnlyTheClippedRegionAtTheDestinationPoint) {
    const BitmapData source = bitmapOf(3, 1, {0xFF102030, 0xFF405060, 0xFF708090});
    BitmapData dest(3, 2, true, 0x11111111);
    // The rectangle starts one pixel left of the source, so its first column does not exist.
    applyFilter(dest, source, {-1, 0, 3, 1}, {0, 1}, kNegative);
    EXPECT_EQ(pixelsOf(dest), (std::vector<std::uint32_t>{0x11111111, 0x11111111, 0x11111111, 0x11111111,
                                                          0xFFEFDFCF, 0xFFBFAF9F}));
}

TEST(ColorMatrix, OpaqueDestinationKeepsFullAlpha) {
    const BitmapData source = bitmapOf(1, 1, {0xFF808080});
    BitmapData dest(1, 1, false, 0);
    const ColorMatrixFilter clear{{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}};
    applyFilter(dest, source, source.rect(), {0, 0}, clear);
    EXPECT_EQ(dest.getPixel32(0, 0), 0xFF808080u);
}

TEST(ColorMatrix, ShiftedFilterOfABitmapOntoItselfReadsTheOriginalPixels) {
    BitmapData b = bitmapOf(3, 1, {0xFF000000, 0xFF101010, 0xFF202020});
    const std::uint64_t before = b.version();
    applyFilter(b, b, {0, 0, 2, 1}, {1, 0}, kNegative);
    // Read as it is written, the third pixel would be the negative of the new second one.
    EXPECT_EQ(pixelsOf(b), (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF, 0xFFEFEFEF}));
    EXPECT_GT(b.version(), before);
}

} // namespace
} // namespace rt::pictures
