/*
 * Tests perlinNoise in two ways. The first tests check visible properties with tolerances:
 * brightness, smoothness, separate channels, scrolling and seamless tiling. The second part
 * renders the same options with ReferencePerlin, a slow and direct implementation, and demands
 * identical pixels. For that the reference has to draw its random numbers in the same order and
 * calculate in the same float precision as the code under test, so a change to either in one place
 * must be made in the other.
 */
#include "runtime/render/pictures/PerlinNoise.h"

#include "PictureTestSupport.h"
#include "runtime/render/pictures/ParkMillerRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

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

// The start values are the wrong way round on purpose, so the first pixel replaces both min and
// max.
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

// Largest jump between horizontal neighbours in one channel. Vertical jumps are not measured.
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
    // Fractal noise adds signed values around 0 and maps 0 to the middle, 127.5. Turbulence adds
    // absolute values, so 0 maps to black and the picture is darker.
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
    // A flat picture would pass the smoothness check too, so this line makes sure there is real
    // variation.
    EXPECT_GT(stats(b, 16).max - stats(b, 16).min, 60u);
}

TEST(PerlinNoise, EachChannelHasItsOwnNoiseAndLeftOutChannelsAreFixed) {
    const BitmapData rgb = perlin({.baseX = 16, .baseY = 16, .randomSeed = 2, .fractalNoise = true});
    int sameRedGreen = 0;
    for (std::uint32_t p : rgb.pixels()) {
        sameRedGreen += channel(p, 16) == channel(p, 8) ? 1 : 0;
        ASSERT_EQ(p >> 24, 0xFFu);
    }
    // Independent channels agree only now and then. Of the 96 × 64 = 6144 pixels, fewer than 1536
    // may have equal red and green.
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
    // Each octave has its own offset, so both entries must be (5, 3), or the octaves would slide
    // apart. Whole-number offsets add exactly to the pixel positions, which allows an exact
    // comparison. The loops stop short of the last five columns and three rows, whose counterparts
    // lie outside the still picture.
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
    // Offsets of one full bitmap size for all three octaves make this render the neighbouring
    // tile, which must look like the first.
    options.offsets = {{kWidth, kHeight}, {kWidth, kHeight}, {kWidth, kHeight}};
    const BitmapData next = perlin(options, kWidth, kHeight);
    int largest = 0;
    for (std::size_t i = 0; i < tile.pixels().size(); ++i)
        largest = std::max(largest,
                           std::abs(int(channel(tile.pixels()[i], 16)) - int(channel(next.pixels()[i], 16))));
    EXPECT_LE(largest, 1); // rounding of the shifted sample points only

    // Without stitching the neighbouring tile is different noise.
    options.stitch = false;
    // The offsets still point to the neighbouring tile here; they are cleared only for the second
    // render.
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
    // Each value threatens a different step: the tiny base overflows a cell number, the infinite
    // base has a reciprocal of 0, and NaN cannot be converted to an integer. The seed is written
    // as a subtraction because 2147483648 does not fit in an int.
    const PerlinNoiseOptions wild{.baseX = 1e-300,
                                  .baseY = inf,
                                  .numOctaves = 1000,
                                  .randomSeed = -2147483647 - 1,
                                  .stitch = true,
                                  .offsets = {{nan, -inf}, {1e300, 1e300}}};
    const BitmapData a = perlin(wild, 16, 16);
    EXPECT_EQ(pixelsOf(a), pixelsOf(perlin(wild, 16, 16)));
    // A negative octave count is treated as zero. The sum is then 0, which maps to 127.5 and
    // rounds to 128, or 0x80.
    const BitmapData none = perlin({.baseX = 10, .baseY = 10, .numOctaves = -3, .fractalNoise = true}, 4, 4);
    for (std::uint32_t p : none.pixels())
        EXPECT_EQ(p, 0xFF808080u); // no octaves: the middle grey
}

// ---- The fast paths against a plain implementation ----

// The turbulence function written the plain way, one pixel, channel and octave at a time, in the
// same float arithmetic; perlinNoise must give exactly its pixels.
class ReferencePerlin {
public:
    // Builds the tables from the seed. The order of draws is part of the result: for each of the
    // four sets 256 pairs, x before y, and after them the shuffle. One draw more, less or swapped
    // changes everything that follows.
    explicit ReferencePerlin(int seed) {
        ParkMillerRandom random(seed);
        for (auto& set : m_gradients) {
            for (int i = 0; i < 256; ++i) {
                m_selector[std::size_t(i)] = i;
                // The remainder 0 to 511 becomes a component from -1 to just under 1. The vector
                // is scaled to length 1 below; if both components are 0 there is no direction, and
                // (1, 0) stands in.
                const double gx = double((random.next() % 512) - 256) / 256;
                const double gy = double((random.next() % 512) - 256) / 256;
                const double length = std::sqrt(gx * gx + gy * gy);
                set[std::size_t(i)] =
                    length > 0 ? Gradient{float(gx / length), float(gy / length)} : Gradient{1.0f, 0.0f};
            }
        }
        // Swapping entries keeps the selector a permutation of 0 to 255, so each gradient stays
        // reachable exactly once.
        for (int i = 255; i > 0; --i)
            std::swap(m_selector[std::size_t(i)], m_selector[std::size_t(random.next() % 256)]);
        // Repeats the tables behind their first 256 entries, so that the sum of a selector value
        // and a cell, at most 255 + 255 = 510, needs no wrapping. The last two steps read entries
        // 256 and 257, which the first two have already filled.
        for (std::size_t i = 0; i < 258; ++i) {
            m_selector[256 + i] = m_selector[i];
            for (auto& set : m_gradients)
                set[256 + i] = set[i];
        }
    }

    // Renders a whole bitmap from scratch. Frequencies and periods are worked out once, then each
    // pixel adds up its octaves for each channel it needs.
    static BitmapData render(const PerlinNoiseOptions& options, int width, int height, bool transparent) {
        const ReferencePerlin lattice(options.randomSeed);
        // With at most 24 octaves the largest scale is 2^23. Together with the limits on frequency
        // and offset, cell numbers stay near 2 × 10^16 and fit into 64 bits.
        const int octaves = std::clamp(options.numOctaves, 0, 24);
        double fx = frequency(options.baseX);
        double fy = frequency(options.baseY);
        std::int64_t periodX = 0;
        std::int64_t periodY = 0;
        // Stitching bends the frequencies first, so that a whole number of cells fits the bitmap,
        // and then counts those cells. Adding 0.5 rounds away the small error of the product. A
        // period of 0 means no wrapping.
        if (options.stitch) {
            fx = stitched(fx, width);
            fy = stitched(fy, height);
            periodX = std::int64_t(width * fx + 0.5);
            periodY = std::int64_t(height * fy + 0.5);
        }
        const bool wantAlpha = options.channels.has(Channel::Alpha);
        BitmapData out(width, height, transparent, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Noise of one channel at this pixel. The set picks the gradient table: 0 red or
                // grey, 1 green, 2 blue, 3 alpha.
                const auto value = [&](int set) {
                    float sum = 0.0f;
                    float weight = 1.0f;
                    for (int o = 0; o < octaves; ++o) {
                        // Octaves beyond the end of the offset list are not shifted.
                        const Point shift =
                            o < int(options.offsets.size()) ? options.offsets[std::size_t(o)] : Point{0, 0};
                        // Each octave doubles the frequency and, with it, the stitching period in
                        // cells. Its weight halves: 1, 0.5, 0.25 and so on.
                        const double scale = double(std::int64_t(1) << o);
                        const float n =
                            lattice.noise(set, (x + offset(shift.x)) * (fx * scale),
                                          (y + offset(shift.y)) * (fy * scale), periodX << o, periodY << o);
                        // Taking the absolute value folds the noise at 0, which gives turbulence
                        // its sharp creases.
                        sum += (options.fractalNoise ? n : std::fabs(n)) * weight;
                        weight *= 0.5f;
                    }
                    // The fractal sum is mapped from -1 to 1 onto 0 to 255, the turbulence sum
                    // from 0 to 1. Several octaves can add up to more than 1, so the clamp has to
                    // come before the conversion to an integer.
                    float v = options.fractalNoise ? (sum * 255.0f + 255.0f) * 0.5f : sum * 255.0f;
                    v = std::clamp(v, 0.0f, 255.0f);
                    return std::uint32_t(v + 0.5f);
                };
                std::uint32_t r = 0;
                std::uint32_t g = 0;
                std::uint32_t b = 0;
                if (options.grayScale) {
                    // Grey scale uses the first set whichever colour channels were chosen.
                    r = g = b = value(0);
                } else {
                    r = options.channels.has(Channel::Red) ? value(0) : 0;
                    g = options.channels.has(Channel::Green) ? value(1) : 0;
                    b = options.channels.has(Channel::Blue) ? value(2) : 0;
                }
                // On an opaque bitmap a requested alpha channel is ignored and stays 255.
                const std::uint32_t a = wantAlpha && transparent ? value(3) : 255;
                out.pixels()[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                    a << 24 | r << 16 | g << 8 | b;
            }
        }
        return out;
    }

private:
    struct Gradient {
        float x;
        float y;
    };

    // Cells per pixel, capped at 256: a base of 20 gives 0.05 and 1e-300 gives 256. Zero, negative
    // and NaN bases fail the comparison and give 0, which means no variation along that axis; an
    // infinite base gives 0 through its reciprocal.
    static double frequency(double base) { return base > 0 ? std::min(1.0 / base, 256.0) : 0.0; }
    // NaN needs its own test because std::clamp would pass it on unchanged.
    static double offset(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -1e7, 1e7); }
    // Moves a frequency to the nearer one, by ratio, that fits a whole number of cells into size
    // pixels. For base 13 and 50 pixels there are 3.85 cells; the choice is 3 or 4. The ratios are
    // 1.28 and 1.04, so it becomes 4 / 50.
    static double stitched(double f, int size) {
        if (f == 0)
            return 0;
        const double low = std::floor(size * f) / size;
        const double high = std::ceil(size * f) / size;
        // Less than one cell fits, so one full cell is used. This also avoids dividing by 0 below.
        if (low == 0)
            return high;
        return f / low < high / f ? low : high;
    }

    // One lattice axis: the two cells (wrapped by the stitching period, then masked) and the
    // position inside the cell.
    struct Axis {
        int cell0;
        int cell1;
        float t;
    };
    // Finds the cells on both sides of a position. 4096 is a multiple of 256, so adding it does
    // not change the masked cell numbers. With period 4, position 3.25 lies in cell 3, and its
    // right neighbour 4 wraps to 0, which makes the edges meet.
    static Axis axis(double position, std::int64_t period) {
        const double t = position + 4096;
        std::int64_t c0 = std::int64_t(std::floor(t));
        std::int64_t c1 = c0 + 1;
        if (period > 0) {
            const auto wrap = [&](std::int64_t c) {
                // The shift is taken off before the remainder, or a period that does not divide
                // 4096 would wrap at the wrong cell. In C++ the remainder of a negative number is
                // negative, hence the added period: with period 4, cell -1 becomes 3.
                const std::int64_t r = (c - 4096) % period;
                return 4096 + (r < 0 ? r + period : r);
            };
            c0 = wrap(c0);
            c1 = wrap(c1);
        }
        return {int(c0 & 255), int(c1 & 255), float(t - std::floor(t))};
    }

    // Noise of one octave at one point: each corner of the surrounding cell contributes its
    // gradient times the distance to that corner, and the four results are blended. Directly on a
    // lattice point the distance is 0, and so is the noise.
    float noise(int set, double vx, double vy, std::int64_t periodX, std::int64_t periodY) const {
        const Axis ax = axis(vx, periodX);
        const Axis ay = axis(vy, periodY);
        const auto& grad = m_gradients[std::size_t(set)];
        const auto dot = [&](int i, float rx, float ry) {
            const Gradient q = grad[std::size_t(i)];
            return rx * q.x + ry * q.y;
        };
        // The column cell is looked up first and the row cell added to the result for a second
        // lookup, so each corner gets a gradient number from 0 to 255 that depends on both.
        // Neighbouring cells look up their shared corners alike and therefore join.
        const int i = m_selector[std::size_t(ax.cell0)];
        const int j = m_selector[std::size_t(ax.cell1)];
        const int b00 = m_selector[std::size_t(i + ay.cell0)];
        const int b10 = m_selector[std::size_t(j + ay.cell0)];
        const int b01 = m_selector[std::size_t(i + ay.cell1)];
        const int b11 = m_selector[std::size_t(j + ay.cell1)];
        const float rx0 = ax.t;
        // Distances to the right and lower corners are measured backwards, so they are zero or
        // negative.
        const float rx1 = rx0 - 1.0f;
        const float ry0 = ay.t;
        const float ry1 = ry0 - 1.0f;
        // The curve 3t² - 2t³ is flat at 0 and 1, so the slope does not jump at cell borders. At t
        // = 0.25 it gives 0.0625 × 2.5 = 0.15625.
        const float sx = rx0 * rx0 * (3.0f - 2.0f * rx0);
        const float sy = ry0 * ry0 * (3.0f - 2.0f * ry0);
        float u = dot(b00, rx0, ry0);
        float v = dot(b10, rx1, ry0);
        // Blends along x at the upper edge, then at the lower edge, and finally between the two
        // along y. Keep the order of these float operations: a different one can round differently
        // and break the exact comparison.
        const float a = u + sx * (v - u);
        u = dot(b01, rx0, ry1);
        v = dot(b11, rx1, ry1);
        const float b = u + sx * (v - u);
        return a + sy * (b - a);
    }

    // 514 entries are two runs of 256 plus the two extra ones copied by the constructor.
    std::array<int, 514> m_selector{};
    std::array<std::array<Gradient, 514>, 4> m_gradients{};
};

// One set of options and a bitmap size to render with both implementations. The name becomes part
// of the test name, so it must be unique and consist of letters, digits or underscores.
struct ReferenceCase {
    const char* name;
    PerlinNoiseOptions options;
    int width;
    int height;
    bool transparent = true;

    // GoogleTest finds this function by argument lookup and prints the name in failure messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }
};

class PerlinNoiseAgainstReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(PerlinNoiseAgainstReference, GivesTheSamePixels) {
    const ReferenceCase& c = GetParam();
    const BitmapData expected = ReferencePerlin::render(c.options, c.width, c.height, c.transparent);
    // The start colour differs from the zero the reference starts with, so a pixel that
    // perlinNoise skips shows as a difference.
    BitmapData actual(c.width, c.height, c.transparent, 0x12345678);
    perlinNoise(actual, c.options);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(actual.getPixel32(x, y), expected.getPixel32(x, y))
                << std::hex << "at " << std::dec << x << ", " << y;
}

// The same options as the red-only map above, with cells three pixels wide; used at two bitmap
// sizes, one of them a single pixel.
const PerlinNoiseOptions kWaterColour{
    .baseX = 3, .baseY = 3, .numOctaves = 1, .randomSeed = 1, .fractalNoise = true, .channels = Channel::Red};

// Widths around the multiples of 128 and cells from under a pixel to wider than the bitmap.
INSTANTIATE_TEST_SUITE_P(
    Cases, PerlinNoiseAgainstReference,
    ::testing::Values(
        ReferenceCase{"WaterColourMap", kWaterColour, 300, 96}, ReferenceCase{"OnePixel", kWaterColour, 1, 1},
        ReferenceCase{"OneColumn", {.baseX = 2, .baseY = 5, .randomSeed = 11, .fractalNoise = true}, 1, 70},
        ReferenceCase{"StripEdges",
                      {.baseX = 7.3, .baseY = 2.5, .numOctaves = 2, .randomSeed = 3, .fractalNoise = true},
                      257,
                      9},
        ReferenceCase{
            "TurbulenceManyOctaves", {.baseX = 40, .baseY = 25, .numOctaves = 7, .randomSeed = -5}, 129, 40},
        ReferenceCase{
            "CellsUnderAPixel", {.baseX = 0.3, .baseY = 0.7, .numOctaves = 3, .randomSeed = 888888}, 127, 20},
        ReferenceCase{"StitchedAndScrolled",
                      {.baseX = 13,
                       .baseY = 11,
                       .numOctaves = 4,
                       .randomSeed = 8,
                       .stitch = true,
                       .fractalNoise = true,
                       .offsets = {{-3.25, 7.5}, {50, -40}, {1e6, 0.125}}},
                      150,
                      40},
        ReferenceCase{"GreyWithAlpha",
                      {.baseX = 16,
                       .baseY = 9,
                       .numOctaves = 2,
                       .randomSeed = 4,
                       .channels = ChannelSet(Channel::Blue) | Channel::Alpha,
                       .grayScale = true},
                      140,
                      30},
        ReferenceCase{"GreenAndAlphaOnAnOpaqueBitmap",
                      {.baseX = 5,
                       .baseY = 64,
                       .numOctaves = 3,
                       .randomSeed = 2,
                       .fractalNoise = true,
                       .channels = ChannelSet(Channel::Green) | Channel::Alpha},
                      200,
                      24,
                      false},
        ReferenceCase{"AllChannelsNoRowVariation",
                      {.baseX = 6,
                       .baseY = 0,
                       .numOctaves = 2,
                       .randomSeed = 2147483647,
                       .channels = ChannelSet::rgb() | Channel::Alpha},
                      131,
                      12},
        ReferenceCase{"NoChannels", {.baseX = 6, .baseY = 6, .channels = ChannelSet()}, 10, 10},
        ReferenceCase{"HostileNumbers",
                      {.baseX = 1e-300,
                       .baseY = std::numeric_limits<double>::infinity(),
                       .numOctaves = 30,
                       .randomSeed = -2147483647 - 1,
                       .stitch = true,
                       .offsets = {{std::numeric_limits<double>::quiet_NaN(), -1e300}}},
                      33,
                      17}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rt::pictures
