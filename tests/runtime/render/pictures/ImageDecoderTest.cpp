/*
 * Checks that image bytes are recognised by their leading signature, decoded as PNG or JPEG, and
 * turned into an empty result plus one log line when they cannot be decoded. The second half is a
 * repeatable fuzzer: a valid file is encoded once, damaged anew in each round, and handed to
 * decodeImage. The counts of decoded and refused files are then compared with the captured log. A
 * LogCapture therefore has to exist before the first decode whose lines are counted.
 */
#include "runtime/render/pictures/ImageDecoder.h"

#include "PictureTestSupport.h"
#include "runtime/render/pictures/ImageLimits.h"
#include "runtime/render/pictures/JpegCodec.h"
#include "runtime/render/pictures/PngCodec.h"

#include <gtest/gtest.h>
#include <random>

namespace rt::pictures {
namespace {

using testing::LogCapture;
using testing::pixelsOf;

TEST(ImageDecoder, SniffsTheFormatFromTheFirstBytes) {
    const std::vector<std::uint8_t> png = encodePng(BitmapData(2, 2));
    const std::vector<std::uint8_t> jpeg = encodeJpeg(BitmapData(2, 2, false), 90);
    EXPECT_EQ(sniffImageFormat(png), ImageFormat::Png);
    EXPECT_EQ(sniffImageFormat(jpeg), ImageFormat::Jpeg);
    // A PNG signature has eight bytes and the JPEG check needs more than two, so a prefix cut just
    // short must not be taken for either format.
    EXPECT_EQ(sniffImageFormat({png.begin(), png.begin() + 7}), ImageFormat::Unknown);
    EXPECT_EQ(sniffImageFormat({jpeg.begin(), jpeg.begin() + 2}), ImageFormat::Unknown);
    const std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    EXPECT_EQ(sniffImageFormat(gif), ImageFormat::Unknown);
    EXPECT_EQ(sniffImageFormat({}), ImageFormat::Unknown);
}

TEST(ImageDecoder, DecodesEitherFormat) {
    const BitmapData picture = testing::randomPicture(6, 5, 9);
    const std::optional<BitmapData> fromPng = decodeImage(encodePng(picture));
    ASSERT_TRUE(fromPng.has_value());
    // PNG is lossless, so the pixels must match exactly. JPEG is lossy and has no alpha, so below
    // only the width and the opaque flag are compared.
    EXPECT_EQ(pixelsOf(*fromPng), pixelsOf(picture));
    const std::optional<BitmapData> fromJpeg = decodeImage(encodeJpeg(picture, 90));
    ASSERT_TRUE(fromJpeg.has_value());
    EXPECT_EQ(fromJpeg->width(), 6);
    EXPECT_FALSE(fromJpeg->transparent());
}

TEST(ImageDecoder, AnythingElseIsAFailedLoadWithALogLine) {
    LogCapture log;
    EXPECT_FALSE(decodeImage({}).has_value());
    EXPECT_FALSE(decodeImage(std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}).has_value());
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("neither PNG nor JPEG"));
}

// ---- fuzzing by mutation ----

// Deterministic damage to a valid file: flipped bits, overwritten runs, cut ends, repeated or
// inserted slices, and large numbers written over fields.
std::vector<std::uint8_t> mutate(std::vector<std::uint8_t> bytes, std::mt19937& random) {
    // An n of 0 gives 0 instead of a division by zero. Plain remainders of std::mt19937, whose
    // output the C++ standard fixes, keep the damage repeatable; the standard distributions may
    // differ between libraries.
    const auto pick = [&](std::size_t n) {
        return n == 0 ? std::size_t(0) : std::size_t(random() % n);
    };
    const int edits = 1 + int(random() % 4);
    // One to four edits are applied on top of each other. A cut can empty the file, and then there
    // is nothing left to edit.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        switch (random() % 6) {
        case 0: // flip bits
            for (int i = 0, n = 1 + int(random() % 8); i < n; ++i)
                bytes[pick(bytes.size())] ^= std::uint8_t(1u << (random() % 8));
            break;
        case 1: { // overwrite a run with one value
            const std::size_t at = pick(bytes.size());
            const std::uint8_t value = std::uint8_t(random());
            for (std::size_t i = at; i < std::min(bytes.size(), at + 1 + pick(16)); ++i)
                bytes[i] = value;
            break;
        }
        case 2: // cut the end
            // The new length is below the old one, so at least one byte goes and the result may be
            // empty.
            bytes.resize(pick(bytes.size()));
            break;
        case 3: { // repeat a slice
            const std::size_t at = pick(bytes.size());
            const std::size_t length = std::min(bytes.size() - at, 1 + pick(64));
            // The slice is copied out first because a vector must not be given a range of itself
            // to insert: the insertion may move the elements while they are being read.
            const std::vector<std::uint8_t> slice(bytes.begin() + std::ptrdiff_t(at),
                                                  bytes.begin() + std::ptrdiff_t(at + length));
            bytes.insert(bytes.begin() + std::ptrdiff_t(pick(bytes.size())), slice.begin(), slice.end());
            break;
        }
        case 4: { // insert random bytes
            std::vector<std::uint8_t> noise(1 + pick(32));
            for (auto& b : noise)
                b = std::uint8_t(random());
            bytes.insert(bytes.begin() + std::ptrdiff_t(pick(bytes.size())), noise.begin(), noise.end());
            break;
        }
        default: { // a big or zero number over four bytes (sizes, lengths, counts)
            const std::size_t at = pick(bytes.size());
            const std::uint8_t value = random() % 2 == 0 ? 0xFF : 0x00;
            // Near the end of the file fewer than four bytes are overwritten, since the run stops
            // at the last byte.
            for (std::size_t i = at; i < std::min(bytes.size(), at + 4); ++i)
                bytes[i] = value;
            break;
        }
        }
    }
    return bytes;
}

struct FuzzCounts {
    int decoded = 0;
    int refused = 0;
};

// Runs the given number of rounds, each starting from the intact file, while one generator carries
// on through all rounds. The same seed and count therefore repeat the same damage, and a failure
// can be reproduced.
FuzzCounts fuzz(const std::vector<std::uint8_t>& seedFile, std::uint32_t seed, int rounds, bool fixCrcs) {
    std::mt19937 random(seed);
    FuzzCounts counts;
    for (int i = 0; i < rounds; ++i) {
        std::vector<std::uint8_t> bytes = mutate(seedFile, random);
        if (fixCrcs)
            testing::fixPngCrcs(bytes); // so damage reaches past libpng's checksums
        const std::optional<BitmapData> image = decodeImage(bytes);
        if (!image) {
            ++counts.refused;
            continue;
        }
        ++counts.decoded;
        // A damaged file may still decode, but the picture must respect the size limits and hold
        // exactly width × height pixels.
        EXPECT_TRUE(imageSizeAllowed(image->width(), image->height()));
        EXPECT_EQ(image->pixels().size(), std::size_t(image->width()) * std::size_t(image->height()));
    }
    return counts;
}

BitmapData fuzzPicture() {
    BitmapData b = testing::smoothPicture(24, 20);
    // The diagonal wraps after row 19, so columns 20 to 23 land on rows 0 to 3.
    for (int i = 0; i < 24; ++i)
        b.setPixel32(i, i % 20, 0x80FF00FF);
    return b;
}

TEST(ImageDecoderFuzz, MutatedPngFilesNeverCrash) {
    LogCapture log;
    const std::vector<std::uint8_t> transparent = encodePng(BitmapData(fuzzPicture()));
    BitmapData opaque(24, 20, false);
    // The whole pixel array is replaced, so both bitmaps need the same 24 × 20 size.
    opaque.pixels() = fuzzPicture().pixels();
    const std::vector<std::uint8_t> rgb = encodePng(opaque, PngCompression::Fast);
    // The first run leaves the checksums broken by the damage; the second repairs them, so the two
    // runs reach different depths of the decoder.
    const FuzzCounts plain = fuzz(transparent, 1, 1500, false);
    const FuzzCounts fixed = fuzz(rgb, 2, 1500, true);
    // The mutations must exercise both outcomes, or the loop tests nothing.
    EXPECT_GT(plain.refused, 0);
    EXPECT_GT(plain.decoded + fixed.decoded, 0);
    EXPECT_GT(fixed.refused, 0);
    // The log spans both runs. The equality also requires that a successful decode logs nothing,
    // so a new warning on that path would fail here.
    EXPECT_EQ(int(log.lines().size()), plain.refused + fixed.refused); // one line per refusal
}

TEST(ImageDecoderFuzz, MutatedJpegFilesNeverCrash) {
    LogCapture log;
    const std::vector<std::uint8_t> baseline = encodeJpeg(fuzzPicture(), 85);
    const std::vector<std::uint8_t> best = encodeJpeg(fuzzPicture(), 100);
    const FuzzCounts a = fuzz(baseline, 3, 1500, false);
    const FuzzCounts b = fuzz(best, 4, 1500, false);
    EXPECT_GT(a.decoded + b.decoded, 0);
    EXPECT_GT(a.refused + b.refused, 0);
    // JPEG has no checksums to repair, so both runs use the damaged bytes as they are, under the
    // same rule of one line per refusal.
    EXPECT_EQ(int(log.lines().size()), a.refused + b.refused);
}

} // namespace
} // namespace rt::pictures
