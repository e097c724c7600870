/*
 * Tests a filter that fetches each pixel from a place shifted by a channel of a map picture. The
 * first tests use sources whose pixels encode their own coordinates and maps of one colour, so an
 * expected pixel simply names where it was read. The last part runs random pictures through both
 * the filter and a slow, plain version of it, in every edge mode, into a separate destination and
 * then in place. A shift is (channel − 128) · scale / 256, so at scale 256 each level away from
 * 128 moves one pixel.
 */
#include "runtime/render/pictures/DisplacementMapFilter.h"

#include "PictureTestSupport.h"
#include "runtime/render/pictures/PixelRegion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace rt::pictures {
namespace {

using testing::bitmapOf;
using testing::pixelsOf;
using testing::randomPicture;

// Every pixel tells where it came from: 0xFF, then x and y.
BitmapData labelled(int width, int height) {
    BitmapData b(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel32(x, y, 0xFF000000u | std::uint32_t(x << 16) | std::uint32_t(y << 8));
    return b;
}
// Must pack coordinates exactly as the labelled picture does: from(2, 1) is 0xFF020100.
std::uint32_t from(int x, int y) {
    return 0xFF000000u | std::uint32_t(x << 16) | std::uint32_t(y << 8);
}

// One colour throughout gives every pixel under the map the same shift.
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
    // Column 3 asks for column 4, which does not exist. Wrap returns to column 0, clamp stops at
    // 3, and ignore falls back to the pixel's own place, also 3. The fill colour's alpha is 0.5 ·
    // 255 = 127.5, rounded to 0x80.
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
    // Pixel 2 asks for column 4. Clamping gives the last column, 3, while ignoring drops the whole
    // shift and leaves column 2; with a shift of one both would give 3.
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
    // From (1, 1), one right and one up is (2, 0).
    EXPECT_EQ(out.getPixel32(1, 1), from(2, 0));
    EXPECT_EQ(out.getPixel32(0, 2), from(1, 1));

    f.mapBitmap = flatMap(3, 3, 0x7F000000); // alpha 127: one left
    f.componentX = Channel::Alpha;
    // The new map's green is 0, which at scale 256 would move 128 rows up; scale 0 switches the
    // vertical shift off.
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
    // Columns 0 and 3 lie outside the map and keep their own pixels. Column 1 reads 2 and column 2
    // reads 3, so 3 appears twice.
    EXPECT_EQ(pixelsOf(displaced(labelled(4, 1), f)),
              (std::vector<std::uint32_t>{from(0, 0), from(2, 0), from(3, 0), from(3, 0)}));
    // Without a map nothing is displaced and the filter is a plain copy.
    f.mapBitmap.reset();
    EXPECT_EQ(pixelsOf(displaced(labelled(4, 1), f)), pixelsOf(labelled(4, 1)));
}

TEST(DisplacementMapFilter, InPlaceReadsTheOriginalPicture) {
    DisplacementMapFilter f;
    // Green 129 moves one right and red 127 one up. Going down the rows in place would then read
    // from the row just overwritten, so the filter has to keep the original pixels.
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

// ---- The fast paths against a plain implementation ----

// The filter written the plain way, one pixel at a time with every check, reading from a copy of
// the source; applyFilter must give exactly its pixels.
void referenceFilter(BitmapData& dest, const BitmapData& original, const Rectangle& sourceRect,
                     Point destPoint, const DisplacementMapFilter& f) {
    const BitmapData source = original; // dest may be the source
    // The region holds the clipped area to write, with its start in both bitmaps. Its image
    // rectangle is the picture that the edge modes wrap, clamp or test against, which may be
    // smaller than the source bitmap.
    const PixelRegion region = PixelRegion::map(source, sourceRect, dest, destPoint);
    if (region.empty())
        return;
    const IntRect& image = region.image;
    // Adding 0.5 before the floor rounds halves upward: −0.5 becomes 0 and 0.5 becomes 1. The
    // clamp keeps the conversion to int and the later sum in range. It lets NaN through, and
    // converting NaN to int is undefined, so that case gives 0.
    const auto shift = [](std::uint32_t c, double scale) {
        const double s = std::floor((double(c) - 128) * scale / 256.0 + 0.5);
        return std::isnan(s) ? 0 : int(std::clamp(s, -65536.0, 65536.0));
    };
    const auto component = [](std::uint32_t p, Channel channel) {
        return (p >> channelShift(channel)) & 0xFF;
    };
    // Rounded to the nearest level and clamped, so an alpha outside 0 to 1 cannot spill into other
    // bits: 0.6 gives 153.
    const std::uint32_t alpha = std::uint32_t(std::clamp(std::floor(f.alpha * 255.0 + 0.5), 0.0, 255.0));
    const std::uint32_t outside = alpha << 24 | (f.color & 0xFFFFFF);
    // The map is placed relative to the image's corner, not the bitmap's, and fractions are
    // floored: a map point of 20.5 starts at column 20.
    const int mapX = image.x + pixelFloor(f.mapPoint.x);
    const int mapY = image.y + pixelFloor(f.mapPoint.y);
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            const int sx = region.srcX + x;
            const int sy = region.srcY + y;
            // The default is the pixel itself, which stands where the map does not reach.
            std::uint32_t out = source.getPixel32(sx, sy);
            const int mx = sx - mapX;
            const int my = sy - mapY;
            if (f.mapBitmap != nullptr && mx >= 0 && my >= 0 && mx < f.mapBitmap->width() &&
                my < f.mapBitmap->height()) {
                const std::uint32_t m = f.mapBitmap->getPixel32(mx, my);
                int tx = sx + shift(component(m, f.componentX), f.scaleX);
                int ty = sy + shift(component(m, f.componentY), f.scaleY);
                if (!image.contains(tx, ty)) {
                    switch (f.mode) {
                    case DisplacementMode::Wrap:
                        // The remainder of a negative number is negative in C++, so the width is
                        // added before a second remainder. With width 4, −1 gives −1, then 3; −9
                        // also gives −1, then 3.
                        tx = image.x + ((tx - image.x) % image.width + image.width) % image.width;
                        ty = image.y + ((ty - image.y) % image.height + image.height) % image.height;
                        break;
                    case DisplacementMode::Clamp:
                        // The right and bottom bounds are exclusive, hence the − 1.
                        tx = std::clamp(tx, image.x, image.right() - 1);
                        ty = std::clamp(ty, image.y, image.bottom() - 1);
                        break;
                    case DisplacementMode::Ignore:
                        // Both axes fall back together, even when only one of them left the
                        // picture.
                        tx = sx;
                        ty = sy;
                        break;
                    case DisplacementMode::Color:
                        // The target stays outside on purpose, so the test after the switch picks
                        // the fill colour.
                        break;
                    }
                }
                out = image.contains(tx, ty) ? source.getPixel32(tx, ty) : outside;
            }
            // A destination without transparency gets full alpha whatever was read, the fill
            // colour included.
            dest.pixels()[std::size_t(region.dstY + y) * std::size_t(dest.width()) +
                          std::size_t(region.dstX + x)] = dest.transparent() ? out : out | 0xFF000000;
        }
    }
}

struct ReferenceCase {
    const char* name;
    int width;
    int height;
    int mapWidth;
    int mapHeight;
    Point mapPoint;
    Channel componentX;
    Channel componentY;
    double scaleX;
    double scaleY;
    Rectangle sourceRect; // empty: the whole source
    Point destPoint;
    bool opaqueDest = false;

    friend void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }
};

// Each test pairs one geometry with one edge mode, since the two vary independently.
class DisplacementAgainstReference
    : public ::testing::TestWithParam<std::tuple<ReferenceCase, DisplacementMode>> {};

TEST_P(DisplacementAgainstReference, GivesTheSamePixels) {
    const auto& [c, mode] = GetParam();
    const BitmapData source = randomPicture(c.width, c.height, 7);
    DisplacementMapFilter f;
    f.mapBitmap = std::make_shared<BitmapData>(randomPicture(c.mapWidth, c.mapHeight, 8));
    f.mapPoint = c.mapPoint;
    f.componentX = c.componentX;
    f.componentY = c.componentY;
    f.scaleX = c.scaleX;
    f.scaleY = c.scaleY;
    f.mode = mode;
    f.color = 0xABCDEF;
    f.alpha = 0.6;
    // A case that leaves the rectangle out has width 0, which stands for the whole source.
    const Rectangle rect = c.sourceRect.width > 0 ? c.sourceRect : source.rect();

    // Both destinations start with the same non-zero filling, so a pixel written outside the
    // clipped region shows up as a difference as well.
    BitmapData expected(c.width, c.height, !c.opaqueDest, 0x11223344);
    BitmapData actual = expected;
    referenceFilter(expected, source, rect, c.destPoint, f);
    applyFilter(actual, source, rect, c.destPoint, f);
    ASSERT_EQ(pixelsOf(actual), pixelsOf(expected));

    // Into the source itself.
    BitmapData inPlace = source;
    BitmapData inPlaceExpected = source;
    // Passing one bitmap as both arguments works here because the plain version copies its source
    // first. The filter under test gets its own separate copy, so neither run sees the other's
    // output.
    referenceFilter(inPlaceExpected, inPlaceExpected, rect, c.destPoint, f);
    applyFilter(inPlace, inPlace, rect, c.destPoint, f);
    ASSERT_EQ(pixelsOf(inPlace), pixelsOf(inPlaceExpected));
}

std::string caseName(const ::testing::TestParamInfo<DisplacementAgainstReference::ParamType>& info) {
    // Indexed by the mode's numeric value, so the order has to follow the enumeration. The name
    // joins both parts, as in OneRowWrap; test names must be unique and without spaces or
    // punctuation.
    constexpr std::array<const char*, 4> kModes{"Wrap", "Clamp", "Ignore", "Color"};
    return std::string(std::get<0>(info.param).name) + kModes[std::size_t(std::get<1>(info.param))];
}

// Nine geometries times four modes give 36 tests. Together they cover one shared channel and two
// separate ones, maps smaller than or hanging over the picture, negative and fractional positions,
// and clipping. Scale 900 shifts a 40-pixel row by up to 450, so wrapping has to go round many
// times.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplacementAgainstReference,
    ::testing::Combine(
        ::testing::Values(
            // The watercolour and diffusion filters: a map as large as the picture, red for both axes.
            ReferenceCase{"SmallShiftsOneChannel", 90, 60, 90, 60, {0, 0}, Channel::Red, Channel::Red, 5, 5},
            ReferenceCase{"TwoChannels", 70, 50, 70, 50, {0, 0}, Channel::Blue, Channel::Alpha, -12, 30},
            ReferenceCase{
                "MapInsideThePicture", 80, 40, 31, 17, {20.5, 9.75}, Channel::Green, Channel::Green, 40, -7},
            ReferenceCase{
                "MapHangingOverTheEdges", 64, 48, 100, 30, {-20, 30}, Channel::Red, Channel::Blue, 9, 9},
            ReferenceCase{
                "ShiftsLargerThanThePicture", 40, 30, 40, 30, {0, 0}, Channel::Red, Channel::Red, 900, -2000},
            ReferenceCase{"PartOfTheSourceElsewhere",
                          60,
                          60,
                          60,
                          60,
                          {3, -2},
                          Channel::Red,
                          Channel::Green,
                          20,
                          20,
                          {7.5, 5, 40, 33.2},
                          {11, 4}},
            ReferenceCase{"ClippedByTheDestination",
                          50,
                          40,
                          50,
                          40,
                          {0, 0},
                          Channel::Alpha,
                          Channel::Red,
                          16,
                          6,
                          {},
                          {-9, 15}},
            ReferenceCase{"OneRow", 33, 1, 33, 1, {0, 0}, Channel::Red, Channel::Red, 10, 300},
            ReferenceCase{"OpaqueDestination",
                          45,
                          35,
                          45,
                          35,
                          {0, 0},
                          Channel::Green,
                          Channel::Blue,
                          7,
                          7,
                          {},
                          {},
                          true}),
        ::testing::Values(DisplacementMode::Wrap, DisplacementMode::Clamp, DisplacementMode::Ignore,
                          DisplacementMode::Color)),
    caseName);

} // namespace
} // namespace rt::pictures
