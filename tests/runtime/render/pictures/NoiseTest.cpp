/*
 * Fills 64 × 64 bitmaps with seeded noise and looks at the set of values that turns up in each
 * channel. The random number generator behind it is tested on its own first, for its known
 * sequence, its bulk filling and its handling of seeds. Fixed seeds make the results repeatable,
 * so thresholds such as "more than 200 distinct values" do not fail by chance.
 */
#include "runtime/render/pictures/Noise.h"

#include "PictureTestSupport.h"
#include "runtime/render/pictures/ParkMillerRandom.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace rt::pictures {
namespace {

using testing::pixelsOf;

// The bitmap starts with a recognisable colour instead of zero, so a pixel or channel that noise
// fails to write shows up in the checks.
BitmapData noisy(const NoiseOptions& options, bool transparent = true) {
    BitmapData b(64, 64, transparent, 0x12345678);
    noise(b, options);
    return b;
}

// Collects the distinct values of one channel: shift 24 is alpha, 16 red, 8 green and 0 blue. Real
// noise over 4096 pixels reaches nearly all 256 values.
std::set<std::uint32_t> channelValues(const BitmapData& b, int shift) {
    std::set<std::uint32_t> values;
    for (std::uint32_t p : b.pixels())
        values.insert((p >> shift) & 0xFF);
    return values;
}

TEST(ParkMillerRandom, MatchesTheMinimalStandardSequence) {
    // The published check: from seed 1, the 10 000th value is 1 043 618 065.
    ParkMillerRandom random(1);
    std::int32_t v = 0;
    for (int i = 0; i < 10000; ++i)
        v = random.next();
    EXPECT_EQ(v, 1043618065);
}

TEST(ParkMillerRandom, FillingInBulkContinuesTheSameSequence) {
    // Bulk fills run four interleaved chains; they must give exactly the one-by-one values, also
    // across fills of uneven lengths.
    ParkMillerRandom single(123);
    ParkMillerRandom bulk(123);
    // The lengths cover an empty fill, fills shorter than the four chains, exact multiples of four
    // and remainders. After them both generators must be in the same state.
    for (std::size_t count : {0u, 3u, 8u, 13u, 1u, 64u, 7u}) {
        std::vector<std::uint32_t> values(count);
        bulk.fill(values.data(), count);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(values[i], std::uint32_t(single.next())) << count << " " << i;
    }
    EXPECT_EQ(bulk.next(), single.next());
}

TEST(ParkMillerRandom, FoldsEverySeedIntoTheValidRange) {
    // Multiplying 0 modulo 2147483647 gives 0 again, so a state of 0 would repeat forever. The
    // seeds 0 and 2147483647 are both 0 modulo that number.
    for (std::int64_t seed :
         {std::int64_t(0), std::int64_t(-1), std::int64_t(-2147483647 - 1), std::int64_t(2147483647)}) {
        const std::int64_t s = ParkMillerRandom::normalise(seed);
        EXPECT_GE(s, 1) << seed;
        EXPECT_LE(s, ParkMillerRandom::kModulus - 1) << seed;
    }
}

TEST(Noise, SameSeedSamePictureOtherSeedOtherPicture) {
    EXPECT_EQ(pixelsOf(noisy({.randomSeed = 888888})), pixelsOf(noisy({.randomSeed = 888888})));
    EXPECT_NE(pixelsOf(noisy({.randomSeed = 888888})), pixelsOf(noisy({.randomSeed = 888889})));
    // Seeds at or below zero are valid too and give real noise.
    EXPECT_GT(channelValues(noisy({.randomSeed = -5}), 16).size(), 200u);
}

TEST(Noise, ChannelsLeftOutAreZeroAndAlphaLeftOutIsOpaque) {
    const BitmapData b = noisy({.randomSeed = 7, .channels = Channel::Red});
    // The mask drops red and keeps the rest: alpha must be 0xFF, green and blue 0.
    for (std::uint32_t p : b.pixels())
        ASSERT_EQ(p & 0xFF00FFFF, 0xFF000000u) << std::hex << p;
    EXPECT_GT(channelValues(b, 16).size(), 200u);
}

TEST(Noise, AlphaNoiseOnlyOnTransparentBitmaps) {
    const NoiseOptions options{.randomSeed = 3, .channels = ChannelSet::rgb() | Channel::Alpha};
    EXPECT_GT(channelValues(noisy(options), 24).size(), 200u);
    EXPECT_EQ(channelValues(noisy(options, false), 24), std::set<std::uint32_t>{255});
}

TEST(Noise, GreyScaleGivesEqualColourChannels) {
    // Only blue is asked for, yet grey scale writes the same value to all three colour channels.
    const BitmapData b = noisy({.randomSeed = 11, .channels = Channel::Blue, .grayScale = true});
    for (std::uint32_t p : b.pixels()) {
        ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF);
        ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF);
        ASSERT_EQ(p >> 24, 0xFFu);
    }
    EXPECT_GT(channelValues(b, 0).size(), 200u);
}

TEST(Noise, ValuesCoverLowToHighInclusive) {
    // Eleven values over 4096 pixels: each one must appear, both bounds included, and nothing
    // outside them.
    const std::set<std::uint32_t> all{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110};
    EXPECT_EQ(channelValues(noisy({.randomSeed = 5, .low = 100, .high = 110}), 8), all);
    // Swapped bounds mean the same range.
    EXPECT_EQ(channelValues(noisy({.randomSeed = 5, .low = 110, .high = 100}), 8), all);
    // Out-of-range bounds are clamped.
    EXPECT_EQ(channelValues(noisy({.randomSeed = 5, .low = 300, .high = 999}), 0),
              std::set<std::uint32_t>{255});
}

} // namespace
} // namespace rt::pictures
