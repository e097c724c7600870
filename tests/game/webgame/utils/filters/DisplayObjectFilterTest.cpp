#include "game/webgame/utils/filters/DisplayObjectFilter.h"

#include "runtime/core/Bitmap.h"
#include "runtime/core/Sprite.h"
#include "runtime/render/pictures/ColorMatrix.h"
#include "runtime/render/pictures/DisplacementMapFilter.h"
#include "runtime/render/pictures/Noise.h"
#include "runtime/render/pictures/PerlinNoise.h"
#include "tests/runtime/render/pictures/PictureTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

using rt::BitmapData;
using rt::pictures::testing::bitmapOf;
using rt::pictures::testing::grey;
using rt::pictures::testing::LogCapture;
using rt::pictures::testing::pixelsOf;
using rt::pictures::testing::randomPicture;
using Filter = DisplayObjectFilter;

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 0xFF) {
    return a << 24 | r << 16 | g << 8 | b;
}

// A picture whose pixels tell where they are: red = 10·x, green = 10·y, alpha = 100 + x + 7·y.
BitmapData whereAmI(int width, int height) {
    BitmapData b(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel32(
                x, y, rgb(std::uint32_t(10 * x), std::uint32_t(10 * y), 0, std::uint32_t(100 + x + 7 * y)));
    return b;
}

// The (x, y) a whereAmI colour came from.
std::pair<int, int> origin(std::uint32_t p) {
    return {int((p >> 16) & 0xFF) / 10, int((p >> 8) & 0xFF) / 10};
}

// ---- Every operation leaves its source alone ----

struct Operation {
    const char* name;
    std::function<std::shared_ptr<BitmapData>(const BitmapData&)> run;
    friend void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }
};

class EveryOperation : public ::testing::TestWithParam<Operation> {};

TEST_P(EveryOperation, ReturnsANewBitmapOfTheSameSizeAndLeavesTheSourceAlone) {
    const BitmapData source = randomPicture(23, 17, 7);
    const std::vector<std::uint32_t> before = pixelsOf(source);
    const auto result = GetParam().run(source);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result.get(), &source);
    EXPECT_EQ(result->width(), 23);
    EXPECT_EQ(result->height(), 17);
    EXPECT_EQ(pixelsOf(source), before);
    EXPECT_NE(pixelsOf(*result), before) << "every operation changes this picture somewhere";
}

INSTANTIATE_TEST_SUITE_P(DisplayObjectFilter, EveryOperation,
                         ::testing::Values(Operation{"mosaicFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::mosaicFilter(b);
                                                     }},
                                           Operation{"mosaicFilter2",
                                                     [](const BitmapData& b) {
                                                         return Filter::mosaicFilter2(b, 0.25);
                                                     }},
                                           Operation{"noiseFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::noiseFilter(b);
                                                     }},
                                           Operation{"sketchFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::sketchFilter(b);
                                                     }},
                                           Operation{"waterColorFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::waterColorFilter(b);
                                                     }},
                                           Operation{"diffuseFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::diffuseFilter(b);
                                                     }},
                                           Operation{"spherizeFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::spherizeFilter(b, 11, 8);
                                                     }},
                                           Operation{"pinchFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::pinchFilter(b, 11, 8);
                                                     }},
                                           Operation{"lightingFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::lightingFilter(b, 11, 8);
                                                     }},
                                           Operation{"thresholdFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::thresholdFilter(b);
                                                     }},
                                           Operation{"oilPaintingFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::oilPaintingFilter(b);
                                                     }},
                                           Operation{"oldPictureFilter",
                                                     [](const BitmapData& b) {
                                                         return Filter::oldPictureFilter(b);
                                                     }}),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                             return std::string(info.param.name);
                         });

// ---- Constants ----

TEST(DisplayObjectFilterConstants, DigitalNegativeInvertsColoursAndAddsOneToAlpha) {
    // 255 − 0x10 = 0xEF, 255 − 0x20 = 0xDF, 255 − 0x30 = 0xCF; alpha 0x80 + 1.
    BitmapData b = bitmapOf(1, 1, {0x80102030});
    rt::pictures::applyFilter(b, b, b.rect(), {0, 0}, rt::ColorMatrixFilter{Filter::DIGITAL_NEGATIVE_MATRIX});
    EXPECT_EQ(b.getPixel32(0, 0), 0x81EFDFCFu);
}

TEST(DisplayObjectFilterConstants, KernelsAreLaidOutRowByRow) {
    // Weighted with 1..9 row by row, so a wrong layout shows in the sum.
    const auto dot = [](const Filter::Kernel& k) {
        double s = 0;
        for (std::size_t i = 0; i < k.size(); ++i)
            s += k[i] * double(i + 1);
        return s;
    };
    EXPECT_EQ(dot(Filter::EDGE_DETECT_MATRIX), -2 - 4 + 20 - 6 - 8);
    EXPECT_EQ(dot(Filter::SHARPEN_MATRIX), -2 - 4 + 25 - 6 - 8);
    // −3·1 − 2 − 4 + 5 + 6 + 8 + 3·9
    EXPECT_EQ(dot(Filter::getEmbossMatrix(3)), -3 - 2 - 4 + 5 + 6 + 8 + 27);
}

// ---- mosaicFilter ----

TEST(MosaicFilter, SevenBySevenWithBlockFiveGivesFourSquaresAveragedOverThePixelsThatExist) {
    // red = 10x, green = 10y, blue = x + y.
    BitmapData b(7, 7, false);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            b.setPixel32(x, y, rgb(std::uint32_t(10 * x), std::uint32_t(10 * y), std::uint32_t(x + y)));
    const auto out = Filter::mosaicFilter(b, 5);
    // Top left 5 × 5: mean x = mean y = 2, so (20, 20, 4). Right 2 × 5: mean x = 5.5, so red 55 and
    // blue 5.5 + 2 = 7.5 cut to 7. Bottom 5 × 2 likewise; bottom right 2 × 2: (55, 55, 11).
    const std::uint32_t topLeft = rgb(20, 20, 4), right = rgb(55, 20, 7), bottom = rgb(20, 55, 7),
                        corner = rgb(55, 55, 11);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const std::uint32_t expected = y < 5 ? (x < 5 ? topLeft : right) : (x < 5 ? bottom : corner);
            EXPECT_EQ(out->getPixel32(x, y), expected) << x << "," << y;
        }
    }
}

TEST(MosaicFilter, SquaresOfATransparentBitmapBecomeTransparent) {
    // Red (10 + 20 + 0 + 0) ÷ 4 = 7.5, cut to 7; the square's alpha byte is 0.
    const BitmapData b = bitmapOf(2, 2, {0xFF0A0000, 0x80140000, 0xFF000000, 0x00000000});
    EXPECT_EQ(pixelsOf(*Filter::mosaicFilter(b, 2)), std::vector<std::uint32_t>(4, 0x00070000));
}

TEST(MosaicFilter, ABlockBelowOneActsAsOne) {
    LogCapture log;
    const BitmapData b = randomPicture(3, 2, 4, false);
    EXPECT_EQ(pixelsOf(*Filter::mosaicFilter(b, 0)), pixelsOf(b));
    EXPECT_TRUE(log.contains("mosaicFilter"));
}

// ---- mosaicFilter2 ----

TEST(MosaicFilter2, BlowsThePictureUpIntoBlocksOfOneOverScale) {
    // At 0.5 each small pixel samples the source at (2i + 1, 2j + 1) and becomes a 2 × 2 block.
    const BitmapData b = whereAmI(4, 4);
    const auto out = Filter::mosaicFilter2(b, 0.5);
    ASSERT_EQ(out->width(), 4);
    ASSERT_EQ(out->height(), 4);
    EXPECT_TRUE(out->transparent());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out->getPixel32(x, y), b.getPixel32(x / 2 * 2 + 1, y / 2 * 2 + 1)) << x << "," << y;
}

TEST(MosaicFilter2, ScaleOneGivesThePictureBack) {
    const BitmapData b = whereAmI(5, 3);
    EXPECT_EQ(pixelsOf(*Filter::mosaicFilter2(b, 1)), pixelsOf(b));
    EXPECT_EQ(pixelsOf(*Filter::mosaicFilter2(b, 7)), pixelsOf(b)) << "scales above 1 act as 1";
}

TEST(MosaicFilter2, ScaleZeroActsAsOneTenThousandthThroughAOneByOneBitmap) {
    // A 2 × 2 picture placed at (4998.5, 4998.5). At scale 0.0001 its transform becomes a
    // translation of 0.49985 and a scale of 0.0001, so the centre of the one small pixel, (0.5, 0.5),
    // falls on picture point (0.5 − 0.49985) ÷ 0.0001 = 1.5: pixel (1, 1). Blown back up (scale
    // 10000 from 0.49985) it covers the whole result.
    auto picture =
        std::make_shared<BitmapData>(bitmapOf(2, 2, {0xFF110000, 0xFF220000, 0xFF330000, 0xFF440000}));
    rt::Bitmap object(picture);
    object.setPosition(4998.5, 4998.5);
    for (double scale : {0.0, -3.0, 0.0001}) {
        const auto out = Filter::mosaicFilter2(object, scale);
        EXPECT_EQ(pixelsOf(*out), std::vector<std::uint32_t>(4, 0xFF440000)) << scale;
    }
    // At 0.001 (not clamped) the small pixel's centre maps to (0.5 − 4.9985) ÷ 0.001: outside.
    EXPECT_EQ(pixelsOf(*Filter::mosaicFilter2(object, 0.001)), std::vector<std::uint32_t>(4, 0));
}

TEST(MosaicFilter2, DrawsOtherDisplayObjectsThroughTheDrawerTheGameSets) {
    auto sprite = std::make_shared<rt::Sprite>();
    sprite->graphics().beginFill(0xFF0000);
    sprite->graphics().drawRect(0, 0, 4, 4);
    sprite->graphics().endFill();
    {
        LogCapture log;
        const auto out = Filter::mosaicFilter2(*sprite, 0.5);
        EXPECT_EQ(pixelsOf(*out), std::vector<std::uint32_t>(16, 0));
        EXPECT_TRUE(log.contains("mosaicFilter2"));
    }
    const BitmapData drawn = whereAmI(4, 4);
    Filter::setObjectDrawer([&](const rt::DisplayObject&) { return std::make_shared<BitmapData>(drawn); });
    const auto out = Filter::mosaicFilter2(*sprite, 0.5);
    Filter::setObjectDrawer({});
    ASSERT_EQ(out->width(), 4);
    EXPECT_EQ(out->getPixel32(0, 0), drawn.getPixel32(1, 1));
    EXPECT_EQ(out->getPixel32(2, 0), drawn.getPixel32(3, 1));
    EXPECT_EQ(out->getPixel32(3, 3), drawn.getPixel32(3, 3));
}

// ---- noiseFilter ----

TEST(NoiseFilter, AddsOneOffsetPerPixelFromTheRandomNumbers) {
    // degree 128: r = 0 → n = −128; r = 0.5 → 0; r = 0.999 → int(255.744) − 128 = 127.
    const BitmapData b = bitmapOf(3, 1, {rgb(100, 200, 250), rgb(100, 200, 250), rgb(100, 200, 250, 0x40)});
    std::vector<double> randoms{0, 0.5, 0.999};
    std::size_t next = 0;
    const auto out = Filter::noiseFilter(b, 128, [&] { return randoms[next++]; });
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(pixelsOf(*out),
              (std::vector<std::uint32_t>{rgb(0, 72, 122), rgb(100, 200, 250), rgb(227, 255, 255, 0x40)}));
}

TEST(NoiseFilter, OneOffsetForAllThreeChannelsWithinMinusDegreeToDegreeMinusOne) {
    // Green 128 never clamps, so it shows each pixel's n.
    const BitmapData b(64, 64, false, rgb(50, 128, 200));
    const auto out = Filter::noiseFilter(b, 128);
    std::set<int> offsets;
    for (std::uint32_t p : out->pixels()) {
        const int n = int((p >> 8) & 0xFF) - 128;
        ASSERT_GE(n, -128);
        ASSERT_LE(n, 127);
        EXPECT_EQ(int((p >> 16) & 0xFF), std::clamp(50 + n, 0, 255));
        EXPECT_EQ(int(p & 0xFF), std::clamp(200 + n, 0, 255));
        EXPECT_EQ(p >> 24, 0xFFu);
        offsets.insert(n);
    }
    // 4096 draws over 256 values: both ends show up (a miss has a chance of about e⁻¹⁶).
    EXPECT_TRUE(offsets.count(-128) == 1 && offsets.count(127) == 1);
    EXPECT_GT(offsets.size(), 250u);
}

TEST(NoiseFilter, DegreeZeroChangesNothing) {
    const BitmapData b = randomPicture(9, 9, 3);
    EXPECT_EQ(pixelsOf(*Filter::noiseFilter(b, 0)), pixelsOf(b));
}

// ---- sketchFilter ----

TEST(SketchFilter, ComparesEachRedWithTheLowerRightNeighbourAndLeavesTheLastRowAndColumn) {
    // Reds:  10 20 30 / 10 13 40 / 50 60 70, with alpha 0x80 on the first pixel.
    const BitmapData b = bitmapOf(
        3, 3, {0x800A0A0A, grey(20), grey(30), grey(10), grey(13), grey(40), grey(50), grey(60), grey(70)});
    constexpr std::uint32_t kInk = 0xFF222222;
    // threshold 5: |10 − 13| = 3 → paper (alpha kept); |20 − 40| = 20, |10 − 60|, |13 − 70| → ink.
    EXPECT_EQ(pixelsOf(*Filter::sketchFilter(b, 5)),
              (std::vector<std::uint32_t>{0x80FFFFFF, kInk, grey(30), kInk, kInk, grey(40), grey(50),
                                          grey(60), grey(70)}));
    // A difference equal to the threshold counts.
    EXPECT_EQ(Filter::sketchFilter(b, 3)->getPixel32(0, 0), 0x80222222u);
    EXPECT_EQ(Filter::sketchFilter(b, 4)->getPixel32(0, 0), 0x80FFFFFFu);
}

// ---- waterColorFilter and diffuseFilter ----

// The displacement the filters promise: the pixel at (x, y) shows the source pixel at
// (x + shift(red, scaleX), y + shift(red, scaleY)), shift = round((red − 128) · scale ÷ 256), the
// map's red under (x, y); from outside, transparent black.
void expectDisplacedByRed(const BitmapData& source, const BitmapData& map, const BitmapData& out,
                          double scaleX, double scaleY) {
    const auto shift = [](std::uint32_t c, double scale) {
        return int(std::floor((double(c) - 128) * scale / 256 + 0.5));
    };
    int moved = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const std::uint32_t c = (map.getPixel32(x, y) >> 16) & 0xFF;
            const int sx = x + shift(c, scaleX);
            const int sy = y + shift(c, scaleY);
            const bool inside = sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height();
            ASSERT_EQ(out.getPixel32(x, y), inside ? source.getPixel32(sx, sy) : 0u) << x << "," << y;
            moved += (sx != x || sy != y) ? 1 : 0;
        }
    }
    EXPECT_GT(moved, source.width() * source.height() / 4);
}

TEST(WaterColorFilter, MovesPixelsByTheRedOfFinePerlinNoise) {
    const BitmapData source = whereAmI(20, 16);
    BitmapData map(20, 16, true, 0x00FFFFFF);
    rt::pictures::perlinNoise(map, {.baseX = 3,
                                    .baseY = 3,
                                    .numOctaves = 1,
                                    .randomSeed = 1,
                                    .stitch = false,
                                    .fractalNoise = true,
                                    .channels = rt::pictures::Channel::Red,
                                    .grayScale = false});
    expectDisplacedByRed(source, map, *Filter::waterColorFilter(source, 40, 90), 40, 90);
}

TEST(DiffuseFilter, MovesPixelsByTheRedOfRandomNoiseSeeded888888) {
    const BitmapData source = whereAmI(20, 16);
    BitmapData map(20, 16, true, 0x00FFFFFF);
    rt::pictures::noise(map, {.randomSeed = 888888, .low = 0, .high = 255});
    expectDisplacedByRed(source, map, *Filter::diffuseFilter(source, 9, 20), 9, 20);
}

// Both filters keep their map for the next call of the same size: every call must still move by
// its own noise, and a result already handed out must not change.
TEST(WaterColorFilter, CallsOfTheSameSizeEachSeeTheirOwnMap) {
    const BitmapData source = randomPicture(150, 90, 3);
    BitmapData perlinMap(150, 90, true, 0x00FFFFFF);
    rt::pictures::perlinNoise(perlinMap, {.baseX = 3,
                                          .baseY = 3,
                                          .numOctaves = 1,
                                          .randomSeed = 1,
                                          .fractalNoise = true,
                                          .channels = rt::pictures::Channel::Red});
    BitmapData randomMap(150, 90, true, 0x00FFFFFF);
    rt::pictures::noise(randomMap, {.randomSeed = 888888});

    const auto first = Filter::waterColorFilter(source, 20, 30);
    const std::vector<std::uint32_t> firstPixels = pixelsOf(*first);
    const auto diffused = Filter::diffuseFilter(source, 20, 30);
    Filter::waterColorFilter(whereAmI(20, 16), 40, 90); // another size in between
    const auto second = Filter::waterColorFilter(source, 20, 30);

    expectDisplacedByRed(source, perlinMap, *first, 20, 30);
    expectDisplacedByRed(source, randomMap, *diffused, 20, 30);
    EXPECT_EQ(pixelsOf(*first), firstPixels);
    EXPECT_EQ(pixelsOf(*second), firstPixels);
}

TEST(DiffuseFilter, ScaleZeroMovesNothing) {
    const BitmapData source = whereAmI(6, 5);
    EXPECT_EQ(pixelsOf(*Filter::diffuseFilter(source, 0, 0)), pixelsOf(source));
    EXPECT_EQ(pixelsOf(*Filter::waterColorFilter(source, 0, 0)), pixelsOf(source));
}

// ---- spherizeFilter and pinchFilter ----

struct Moved {
    int x, y;         // the pixel
    int fromX, fromY; // where its colour comes from
};

void expectMoves(const BitmapData& source, const BitmapData& out, const std::vector<Moved>& moves) {
    for (const Moved& m : moves) {
        const std::uint32_t p = out.getPixel32(m.x, m.y);
        EXPECT_EQ(origin(p), std::make_pair(m.fromX, m.fromY)) << "pixel " << m.x << "," << m.y;
        EXPECT_EQ(p >> 24, source.getPixel32(m.x, m.y) >> 24) << "keeps its own alpha " << m.x << "," << m.y;
    }
    for (int i = 0; i < source.width(); ++i) {
        EXPECT_EQ(out.getPixel32(i, source.height() - 1), source.getPixel32(i, source.height() - 1));
    }
    for (int j = 0; j < source.height(); ++j) {
        EXPECT_EQ(out.getPixel32(source.width() - 1, j), source.getPixel32(source.width() - 1, j));
    }
}

TEST(SpherizeFilter, TakesColoursFromRadiusSquaredOverTheLargerTargetCoordinate) {
    // Target (3, 3), so R = d² ÷ 3 and the offset is (√d² · dx ÷ 3, √d² · dy ÷ 3), cut to integers.
    const BitmapData b = whereAmI(7, 7);
    expectMoves(b, *Filter::spherizeFilter(b, 3, 3),
                {
                    {0, 0, 0, 0}, // (−3, −3): −4.24 → −4, then clamped into the bitmap
                    {1, 1, 2, 2}, // (−2, −2): −1.89 → −1
                    {2, 2, 3, 3}, // (−1, −1): −0.47 → 0
                    {3, 3, 3, 3}, // at the target
                    {5, 3, 4, 3}, // (2, 0): 4 ÷ 3 → 1
                    {0, 3, 0, 3}, // (−3, 0): −3
                    {1, 5, 2, 4}, // (−2, 2): ∓1.89 → ∓1
                    {4, 0, 4, 0}, // (1, −3): √10 ÷ 3 = 1.05 → 1, −√10 = −3.16 → −3
                });
}

TEST(SpherizeFilter, ATargetAtTheOriginTakesTheTargetColourEverywhere) {
    // max(0, 0) = 0: R is not a number or infinite, which cuts to 0.
    const BitmapData b = whereAmI(4, 3);
    const auto out = Filter::spherizeFilter(b, 0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(origin(out->getPixel32(x, y)), std::make_pair(0, 0));
}

TEST(PinchFilter, TakesColoursFromDegreeTimesTheFourthRootOfTheSquaredDistance) {
    // Target (3, 3), degree 2: the offset is (2 · dx ÷ ⁴√d², 2 · dy ÷ ⁴√d²), cut to integers.
    const BitmapData b = whereAmI(7, 7);
    expectMoves(b, *Filter::pinchFilter(b, 3, 3, 2),
                {
                    {0, 0, 1, 1}, // (−3, −3): −6 ÷ ⁴√18 = −2.91 → −2
                    {3, 0, 3, 0}, // (0, −3): −6 ÷ √3 = −3.46 → −3
                    {1, 3, 1, 3}, // (−2, 0): −4 ÷ √2 = −2.83 → −2
                    {2, 3, 1, 3}, // (−1, 0): −2
                    {4, 4, 4, 4}, // (1, 1): 2 ÷ ⁴√2 = 1.68 → 1
                    {5, 2, 5, 2}, // (2, −1): 4 ÷ ⁴√5 = 2.67 → 2, −2 ÷ ⁴√5 = −1.34 → −1
                    {2, 2, 2, 2}, // (−1, −1): −1.68 → −1
                    {3, 4, 3, 5}, // (0, 1): 2
                    {0, 5, 0, 5}, // (−3, 2): −6 ÷ ⁴√13 = −3.16 → −3, 4 ÷ ⁴√13 = 2.11 → 2
                });
    // The default degree 16 reaches the edge from one pixel away: 3 − 16, clamped to 0.
    EXPECT_EQ(origin(Filter::pinchFilter(b, 3, 3)->getPixel32(2, 3)), std::make_pair(0, 3));
}

// ---- lightingFilter ----

TEST(LightingFilter, RadiusZeroLightsACircleOfTheLongerSide) {
    // 100 × 50, target (0, 0), so the radius is 100 and b = int(128 · (100 − d) ÷ 100).
    const BitmapData b(100, 50, false, rgb(10, 20, 30));
    const auto out = Filter::lightingFilter(b, 0, 0);
    EXPECT_EQ(out->getPixel32(0, 0), rgb(138, 148, 158)); // + power at the target
    EXPECT_EQ(out->getPixel32(60, 0), rgb(61, 71, 81));   // d 60: 51.2 → 51
    EXPECT_EQ(out->getPixel32(70, 0), rgb(48, 58, 68));   // d 70: 38.4 → 38 (outside a radius of 50)
    EXPECT_EQ(out->getPixel32(60, 49), rgb(38, 48, 58));  // d √6001 = 77.47: 28.84 → 28
    EXPECT_EQ(out->getPixel32(80, 49), rgb(17, 27, 37));  // d √8801 = 93.81: 7.92 → 7
    EXPECT_EQ(out->getPixel32(99, 49), rgb(10, 20, 30));  // d² 12202 ≥ 10000: unlit
}

TEST(LightingFilter, ExplicitRadiusIsExclusiveAndChannelsStopAt255) {
    // Radius 10, power 100 around (2, 2): b = int(100 · (10 − d) ÷ 10).
    BitmapData b(12, 13, true, rgb(200, 20, 30, 0x80));
    const auto out = Filter::lightingFilter(b, 2, 2, 10, 100);
    EXPECT_EQ(out->getPixel32(2, 2), rgb(255, 120, 130, 0x80));
    EXPECT_EQ(out->getPixel32(5, 6), rgb(250, 70, 80, 0x80));  // d 5: 50
    EXPECT_EQ(out->getPixel32(8, 10), rgb(200, 20, 30, 0x80)); // d² = 100, not below 100
    EXPECT_EQ(out->getPixel32(2, 12), rgb(200, 20, 30, 0x80));
}

// ---- thresholdFilter ----

TEST(ThresholdFilter, ComparesWholeArgbValuesAlphaFirstThenRedGreenBlue) {
    constexpr std::uint32_t kWhite = 0x00FFFFFF, kBlack = 0xFF000000;
    struct Case {
        std::uint32_t pixel;
        int threshold;
        std::uint32_t expected;
    };
    const std::vector<Case> cases{
        {0xFF810000, 128, kWhite}, // red above 128
        {0xFF7FFFFF, 128, kBlack}, // red below 128, whatever follows
        {0xFF808080, 128, kBlack}, // equal is not greater
        {0xFF808081, 128, kWhite}, // red and green equal: blue decides
        {0xFF807FFF, 128, kBlack}, // green decides below
        {0xFF808100, 128, kWhite}, // green decides above
        {0xFEFFFFFF, 128, kBlack}, // alpha below 255 always stays black
        {0x00FFFFFF, 0, kBlack},
        {0xFFFFFFFF, 300, kBlack}, // 300 acts as 255: nothing is above opaque white
        {0xFFFFFFFF, 254, kWhite},
        {0xFF000001, -5, kWhite}, // below 0 acts as 0
        {0xFF000000, -5, kBlack},
    };
    for (const Case& c : cases) {
        const auto out = Filter::thresholdFilter(bitmapOf(1, 1, {c.pixel}), c.threshold);
        EXPECT_TRUE(out->transparent());
        EXPECT_EQ(out->getPixel32(0, 0), c.expected)
            << std::hex << c.pixel << " at " << std::dec << c.threshold;
    }
}

// ---- oilPaintingFilter ----

TEST(OilPaintingFilter, PaintsTheCommonestLevelAndReadsPaintedPixelsForLaterWindows) {
    // Brush 1, coarseness 2: level = int(2 · grey ÷ 255). Yellow grey 234 → 1, green 155 → 1,
    // black 0 → 0.
    // x 0: window {yellow 1, green 1} → level 1, (255 + 0) ÷ 2 = 127 red, 255 green: 0x7FFF00,
    //      whose red 127 is level 0 from now on.
    // x 1: window {painted 0, green 1, black 0} → level 0: yellow and black from the copy: 0x7F7F00.
    // x 2: window {painted 0, black 0} → level 0: green and black: 0x007F00.
    const BitmapData b = bitmapOf(3, 1, {rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 0, 0)}, false);
    EXPECT_EQ(pixelsOf(*Filter::oilPaintingFilter(b, 1, 2)),
              (std::vector<std::uint32_t>{rgb(127, 255, 0), rgb(127, 127, 0), rgb(0, 127, 0)}));
}

TEST(OilPaintingFilter, TiesGoToTheLowerLevel) {
    // Coarseness 2, brush 1, one row: white grey 255 → level 2, blue grey 21 → level 0.
    // x 0: one of each, so level 0 wins: the blue, whose red 0 is level 0 from now on.
    // x 1: both level 0 now: white and blue from the copy averaged, (127, 127, 255).
    const BitmapData b = bitmapOf(2, 1, {rgb(255, 255, 255), rgb(0, 0, 255)}, false);
    EXPECT_EQ(pixelsOf(*Filter::oilPaintingFilter(b, 1, 2)),
              (std::vector<std::uint32_t>{rgb(0, 0, 255), rgb(127, 127, 255)}));
}

TEST(OilPaintingFilter, AveragesAlphaWithTheColours) {
    // Coarseness 0: one level, so each window's plain average: (64 + 192) ÷ 2 = 128 alpha,
    // 200 ÷ 2 red, 100 ÷ 2 green.
    const BitmapData b = bitmapOf(2, 1, {0x40C80000, 0xC0006400});
    EXPECT_EQ(pixelsOf(*Filter::oilPaintingFilter(b, 1, 0)),
              (std::vector<std::uint32_t>{0x80643200, 0x80643200}));
}

TEST(OilPaintingFilter, BrushZeroKeepsEveryPixelAndNegativeArgumentsActAsZero) {
    const BitmapData b = randomPicture(6, 5, 11);
    EXPECT_EQ(pixelsOf(*Filter::oilPaintingFilter(b, 0, 32)), pixelsOf(b));
    LogCapture log;
    EXPECT_EQ(pixelsOf(*Filter::oilPaintingFilter(b, -2, 32)), pixelsOf(b));
    EXPECT_TRUE(log.contains("oilPaintingFilter"));
}

// ---- oldPictureFilter ----

TEST(OldPictureFilter, GreysThenTintsAndTakesAFifthOfTheOpacity) {
    // Grey: 0.3086·200 + 0.6094·100 + 0.082·50 = 126.76 → 127. Tint: 0.94·127 = 119.4 → 119,
    // 0.9·127 = 114.3 → 114, 0.8·127 = 101.6 → 102; alpha 0.8·200 = 160.
    EXPECT_EQ(Filter::oldPictureFilter(bitmapOf(1, 1, {rgb(200, 100, 50, 200)}))->getPixel32(0, 0),
              rgb(119, 114, 102, 160));
    // An opaque picture stays opaque.
    EXPECT_EQ(Filter::oldPictureFilter(bitmapOf(1, 1, {rgb(200, 100, 50)}, false))->getPixel32(0, 0),
              rgb(119, 114, 102));
}

} // namespace
} // namespace game
