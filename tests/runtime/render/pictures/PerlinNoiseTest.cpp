#include "runtime/render/pictures/PerlinNoise.h"

#include "PictureTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

namespace rt::pictures {
namespace {

using testing::pixelsOf;

BitmapData perlin(const PerlinNoiseOptions& options, int width = 96, int height = 64,
                  bool transparent = true) {
    BitmapData b(width, height, transparent, 0);
    perlinNoise(b, options);
    return b;
}

std::uint32_t channel(std::uint32_t p, int shift) {
    return (p >> shift) & 0xFF;
}

struct Stats {
    double mean = 0;
    std::uint32_t min = 255;
    std::uint32_t max = 0;
};

Stats stats(const BitmapData& b, int shift) {
    Stats s;
    for (std::uint32_t p : b.pixels()) {
        const std::uint32_t v = channel(p, shift);
        s.mean += v;
        s.min = std::min(s.min, v);
        s.max = std::max(s.max, v);
    }
    s.mean /= double(b.pixels().size());
    return s;
}

int largestStep(const BitmapData& b, int shift) {
    int step = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 1; x < b.width(); ++x)
            step = std::max(step, std::abs(int(channel(b.getPixel32(x, y), shift)) -
                                           int(channel(b.getPixel32(x - 1, y), shift))));
    return step;
}

TEST(PerlinNoise, SameOptionsSamePictureOtherSeedOtherPicture) {
    const PerlinNoiseOptions options{.baseX = 20, .baseY = 20, .numOctaves = 3, .randomSeed = 42};
    EXPECT_EQ(pixelsOf(perlin(options)), pixelsOf(perlin(options)));
    PerlinNoiseOptions other = options;
    other.randomSeed = 43;
    EXPECT_NE(pixelsOf(perlin(options)), pixelsOf(perlin(other)));
}

TEST(PerlinNoise, FractalNoiseCentresOnGreyAndTurbulenceIsDarkWithBrightVeins) {
    const Stats fractal =
        stats(perlin({.baseX = 16, .baseY = 16, .numOctaves = 4, .randomSeed = 1, .fractalNoise = true}), 16);
    EXPECT_NEAR(fractal.mean, 127.5, 12);
    EXPECT_LT(fractal.min, 80u);
    EXPECT_GT(fractal.max, 175u);

    const Stats turbulence = stats(perlin({.baseX = 16, .baseY = 16, .numOctaves = 4, .randomSeed = 1}), 16);
    EXPECT_LT(turbulence.mean, 90);
    EXPECT_LT(turbulence.min, 15u);
    EXPECT_GT(turbulence.max, 150u);
}

TEST(PerlinNoise, OneOctaveIsSmooth) {
    const BitmapData b =
        perlin({.baseX = 32, .baseY = 32, .numOctaves = 1, .randomSeed = 9, .fractalNoise = true});
    EXPECT_LE(largestStep(b, 16), 8);
    EXPECT_GT(stats(b, 16).max - stats(b, 16).min, 60u);
}

TEST(PerlinNoise, EachChannelHasItsOwnNoiseAndLeftOutChannelsAreFixed) {
    const BitmapData rgb = perlin({.baseX = 16, .baseY = 16, .randomSeed = 2, .fractalNoise = true});
    int sameRedGreen = 0;
    for (std::uint32_t p : rgb.pixels()) {
        sameRedGreen += channel(p, 16) == channel(p, 8) ? 1 : 0;
        ASSERT_EQ(p >> 24, 0xFFu);
    }
    EXPECT_LT(sameRedGreen, int(rgb.pixels().size()) / 4);

    // The watercolour map: red only.
    const BitmapData red =
        perlin({.baseX = 3, .baseY = 3, .randomSeed = 1, .fractalNoise = true, .channels = Channel::Red});
    for (std::uint32_t p : red.pixels())
        ASSERT_EQ(p & 0xFF00FFFF, 0xFF000000u) << std::hex << p;
    EXPECT_GT(stats(red, 16).max - stats(red, 16).min, 60u);
}

TEST(PerlinNoise, GreyScaleAndAlpha) {
    const BitmapData b = perlin({.baseX = 16,
                                 .baseY = 16,
                                 .randomSeed = 4,
                                 .fractalNoise = true,
                                 .channels = ChannelSet(Channel::Green) | Channel::Alpha,
                                 .grayScale = true});
    int alphaDiffers = 0;
    for (std::uint32_t p : b.pixels()) {
        ASSERT_EQ(channel(p, 16), channel(p, 0));
        ASSERT_EQ(channel(p, 8), channel(p, 0));
        alphaDiffers += channel(p, 24) != channel(p, 0) ? 1 : 0;
    }
    // Alpha has noise of its own.
    EXPECT_GT(alphaDiffers, int(b.pixels().size()) / 2);
    EXPECT_GT(stats(b, 24).max - stats(b, 24).min, 60u);
}

TEST(PerlinNoise, OffsetsScrollThePicture) {
    const BitmapData still = perlin({.baseX = 10, .baseY = 10, .numOctaves = 2, .randomSeed = 6});
    const BitmapData moved =
        perlin({.baseX = 10, .baseY = 10, .numOctaves = 2, .randomSeed = 6, .offsets = {{5, 3}, {5, 3}}});
    for (int y = 0; y + 3 < still.height(); ++y)
        for (int x = 0; x + 5 < still.width(); ++x)
            ASSERT_EQ(moved.getPixel32(x, y), still.getPixel32(x + 5, y + 3)) << x << ", " << y;
}

TEST(PerlinNoise, StitchedNoiseRepeatsAfterOneBitmapWidthAndHeight) {
    constexpr int kWidth = 50;
    constexpr int kHeight = 40;
    PerlinNoiseOptions options{.baseX = 13, .baseY = 11, .numOctaves = 3, .randomSeed = 8, .stitch = true};
    const BitmapData tile = perlin(options, kWidth, kHeight);
    options.offsets = {{kWidth, kHeight}, {kWidth, kHeight}, {kWidth, kHeight}};
    const BitmapData next = perlin(options, kWidth, kHeight);
    int largest = 0;
    for (std::size_t i = 0; i < tile.pixels().size(); ++i)
        largest = std::max(largest,
                           std::abs(int(channel(tile.pixels()[i], 16)) - int(channel(next.pixels()[i], 16))));
    EXPECT_LE(largest, 1); // rounding of the shifted sample points only

    // Without stitching the neighbouring tile is different noise.
    options.stitch = false;
    const BitmapData plain = perlin(options, kWidth, kHeight);
    options.offsets.clear();
    EXPECT_NE(pixelsOf(plain), pixelsOf(perlin(options, kWidth, kHeight)));
}

TEST(PerlinNoise, ZeroBaseMeansNoVariationAlongThatAxis) {
    const BitmapData b = perlin({.baseX = 0, .baseY = 12, .randomSeed = 3, .fractalNoise = true});
    for (int y = 0; y < b.height(); ++y)
        for (int x = 1; x < b.width(); ++x)
            ASSERT_EQ(b.getPixel32(x, y), b.getPixel32(0, y));
}

TEST(PerlinNoise, HostileOptionsStayDefined) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const PerlinNoiseOptions wild{.baseX = 1e-300,
                                  .baseY = inf,
                                  .numOctaves = 1000,
                                  .randomSeed = -2147483647 - 1,
                                  .stitch = true,
                                  .offsets = {{nan, -inf}, {1e300, 1e300}}};
    const BitmapData a = perlin(wild, 16, 16);
    EXPECT_EQ(pixelsOf(a), pixelsOf(perlin(wild, 16, 16)));
    const BitmapData none = perlin({.baseX = 10, .baseY = 10, .numOctaves = -3, .fractalNoise = true}, 4, 4);
    for (std::uint32_t p : none.pixels())
        EXPECT_EQ(p, 0xFF808080u); // no octaves: the middle grey
}

} // namespace
} // namespace rt::pictures
