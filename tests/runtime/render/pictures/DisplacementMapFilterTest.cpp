#include "runtime/render/pictures/DisplacementMapFilter.h"

#include "PictureTestSupport.h"

#include <gtest/gtest.h>

namespace rt::pictures {
namespace {

using testing::bitmapOf;
using testing::pixelsOf;

// Every pixel tells where it came from: 0xFF, then x and y.
BitmapData labelled(int width, int height) {
    BitmapData b(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel32(x, y, 0xFF000000u | std::uint32_t(x << 16) | std::uint32_t(y << 8));
    return b;
}
std::uint32_t from(int x, int y) {
    return 0xFF000000u | std::uint32_t(x << 16) | std::uint32_t(y << 8);
}

std::shared_ptr<BitmapData> flatMap(int width, int height, std::uint32_t pixel) {
    return std::make_shared<BitmapData>(width, height, true, pixel);
}

BitmapData displaced(const BitmapData& source, const DisplacementMapFilter& filter) {
    BitmapData dest(source.width(), source.height(), true, 0);
    applyFilter(dest, source, source.rect(), {0, 0}, filter);
    return dest;
}

struct ModeCase {
    const char* name;
    DisplacementMode mode;
    std::uint32_t lastColumn; // what (3, 0) shows after everything moved one column left

    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class DisplacementModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplacementModes, DecidesWhatShowsWhereTheShiftLeavesThePicture) {
    const ModeCase& c = GetParam();
    DisplacementMapFilter f;
    f.mapBitmap = flatMap(4, 2, 0xFF810000); // red 129: one pixel right at scale 256
    f.componentX = Channel::Red;
    f.scaleX = 256;
    f.mode = c.mode;
    f.color = 0x123456;
    f.alpha = 0.5;
    const BitmapData out = displaced(labelled(4, 2), f);
    EXPECT_EQ(out.getPixel32(0, 0), from(1, 0));
    EXPECT_EQ(out.getPixel32(2, 1), from(3, 1));
    EXPECT_EQ(out.getPixel32(3, 0), c.lastColumn) << std::hex << out.getPixel32(3, 0);
}

INSTANTIATE_TEST_SUITE_P(AllModes, DisplacementModes,
                         ::testing::Values(ModeCase{"Wrap", DisplacementMode::Wrap, from(0, 0)},
                                           ModeCase{"Clamp", DisplacementMode::Clamp, from(3, 0)},
                                           ModeCase{"Ignore", DisplacementMode::Ignore, from(3, 0)},
                                           ModeCase{"Color", DisplacementMode::Color, 0x80123456}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplacementMapFilter, ClampAndIgnoreDifferForLongShifts) {
    DisplacementMapFilter f;
    f.mapBitmap = flatMap(4, 1, 0xFF820000); // two pixels right
    f.scaleX = 256;
    f.mode = DisplacementMode::Clamp;
    EXPECT_EQ(displaced(labelled(4, 1), f).getPixel32(2, 0), from(3, 0));
    f.mode = DisplacementMode::Ignore;
    EXPECT_EQ(displaced(labelled(4, 1), f).getPixel32(2, 0), from(2, 0));
}

TEST(DisplacementMapFilter, ChoosesTheChannelForEachAxis) {
    DisplacementMapFilter f;
    // Green 127 moves one row up; blue 129 is read for x.
    f.mapBitmap = flatMap(3, 3, 0xFF007F81);
    f.componentX = Channel::Blue;
    f.componentY = Channel::Green;
    f.scaleX = 256;
    f.scaleY = 256;
    f.mode = DisplacementMode::Clamp;
    const BitmapData out = displaced(labelled(3, 3), f);
    EXPECT_EQ(out.getPixel32(1, 1), from(2, 0));
    EXPECT_EQ(out.getPixel32(0, 2), from(1, 1));

    f.mapBitmap = flatMap(3, 3, 0x7F000000); // alpha 127: one left
    f.componentX = Channel::Alpha;
    f.scaleY = 0;
    EXPECT_EQ(displaced(labelled(3, 3), f).getPixel32(1, 1), from(0, 1));
}

TEST(DisplacementMapFilter, RoundsHalfShiftsUpward) {
    DisplacementMapFilter f;
    f.scaleX = 128; // shift = (c − 128) / 2
    f.mode = DisplacementMode::Clamp;
    f.mapBitmap = flatMap(3, 1, 0xFF810000); // +0.5 → +1
    EXPECT_EQ(displaced(labelled(3, 1), f).getPixel32(1, 0), from(2, 0));
    f.mapBitmap = flatMap(3, 1, 0xFF7F0000); // −0.5 → 0
    EXPECT_EQ(displaced(labelled(3, 1), f).getPixel32(1, 0), from(1, 0));
    f.mapBitmap = flatMap(3, 1, 0xFF7E0000); // −1
    EXPECT_EQ(displaced(labelled(3, 1), f).getPixel32(1, 0), from(0, 0));
}

TEST(DisplacementMapFilter, PixelsBeyondTheMapStayInPlace) {
    DisplacementMapFilter f;
    f.mapBitmap = flatMap(2, 1, 0xFF810000);
    f.mapPoint = {1, 0}; // covers columns 1 and 2
    f.scaleX = 256;
    f.mode = DisplacementMode::Clamp;
    EXPECT_EQ(pixelsOf(displaced(labelled(4, 1), f)),
              (std::vector<std::uint32_t>{from(0, 0), from(2, 0), from(3, 0), from(3, 0)}));
    f.mapBitmap.reset();
    EXPECT_EQ(pixelsOf(displaced(labelled(4, 1), f)), pixelsOf(labelled(4, 1)));
}

TEST(DisplacementMapFilter, InPlaceReadsTheOriginalPicture) {
    DisplacementMapFilter f;
    f.mapBitmap = flatMap(4, 4, 0xFF7F8100);
    f.componentX = Channel::Green;
    f.componentY = Channel::Red;
    f.scaleX = 256;
    f.scaleY = 256;
    const BitmapData expected = displaced(labelled(4, 4), f);
    BitmapData b = labelled(4, 4);
    applyFilter(b, b, b.rect(), {0, 0}, f);
    EXPECT_EQ(pixelsOf(b), pixelsOf(expected));
}

TEST(DisplacementMapFilter, TheSourceRectangleIsThePictureForWrapping) {
    DisplacementMapFilter f;
    f.mapBitmap = flatMap(2, 1, 0xFF810000);
    f.scaleX = 256;
    f.mode = DisplacementMode::Wrap;
    BitmapData dest(2, 1, true, 0);
    // Columns 1 and 2 of the source; the second wraps back to column 1, not on to column 3.
    applyFilter(dest, labelled(4, 1), {1, 0, 2, 1}, {0, 0}, f);
    EXPECT_EQ(pixelsOf(dest), (std::vector<std::uint32_t>{from(2, 0), from(1, 0)}));
}

} // namespace
} // namespace rt::pictures
