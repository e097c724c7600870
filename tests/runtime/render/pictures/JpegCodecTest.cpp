/*
 * Encodes pictures with encodeJpeg, decodes them with decodeJpeg and measures how far the colours
 * drift, since JPEG does not return exact pixels. Kinds of file that the encoder does not produce
 * are written directly with libjpeg. Broken input is made by cutting valid files or by patching
 * the size fields in their frame header. For these the tests expect an empty result and look at
 * the captured log.
 */
#include "runtime/render/pictures/JpegCodec.h"

#include "PictureTestSupport.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace rt::pictures {
namespace {

using testing::LogCapture;
using testing::smoothPicture;

// Returns the largest difference found in a single blue, green or red value. Alpha, at shift 24,
// is left out. The loop runs over the pixels of the first bitmap, so the second must have at least
// as many.
int largestError(const BitmapData& a, const BitmapData& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int d = int((a.pixels()[i] >> shift) & 0xFF) - int((b.pixels()[i] >> shift) & 0xFF);
            largest = std::max(largest, std::abs(d));
        }
    }
    return largest;
}

// Averages the same differences over three values per pixel, so a few bad pixels count little here
// while largestError still shows them. The bitmaps must not be empty, or the division is 0 / 0.
double meanError(const BitmapData& a, const BitmapData& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(int((a.pixels()[i] >> shift) & 0xFF) - int((b.pixels()[i] >> shift) & 0xFF));
    return sum / double(a.pixels().size() * 3);
}

// Writes a JPEG of a kind our encoder never makes. The colour space decides the sample layout.
std::vector<std::uint8_t> writeJpeg(int width, int height, int components, J_COLOR_SPACE space,
                                    const std::vector<std::uint8_t>& samples, bool progressive) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // errors. The standard one ends the process on a fatal error, which is acceptable only in a
    // test helper.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows this buffer with malloc; the caller owns it afterwards. Pointer
    // and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // The defaults depend on in_color_space, so it is set before. They also reset the quantisation
    // tables, so the quality and the progressive script must come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are packed without padding, so row y starts at y × width × components. The cast is
        // needed because JSAMPROW points to non-const data, although the compressor only reads it.
        // jpeg_write_scanlines advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t(cinfo.next_scanline) *
                                                                 std::size_t(width * components));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Where the frame header (SOF0 or SOF2) of a JPEG starts.
std::size_t frameHeader(const std::vector<std::uint8_t>& bytes) {
    // The search starts behind the two-byte start marker, so 0 is free to mean "not found". The
    // bound keeps the header readable and writable up to offset 8, which withSize relies on.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2))
            return i;
    return 0;
}

// Makes a file whose header claims the given size while its compressed data still belongs to a 16
// × 16 picture. Sizes are stored high byte first: a width of 8193 is 0x2001 and becomes 0x20,
// 0x01.
std::vector<std::uint8_t> withSize(int width, int height) {
    std::vector<std::uint8_t> bytes = encodeJpeg(smoothPicture(16, 16), 90);
    const std::size_t sof = frameHeader(bytes);
    EXPECT_NE(sof, 0u);
    // FF C0, length (2), precision (1), height (2), width (2).
    bytes[sof + 5] = std::uint8_t(height >> 8);
    bytes[sof + 6] = std::uint8_t(height);
    bytes[sof + 7] = std::uint8_t(width >> 8);
    bytes[sof + 8] = std::uint8_t(width);
    return bytes;
}

TEST(JpegCodec, QualityHundredRoundTripIsClose) {
    const BitmapData picture = smoothPicture(64, 48);
    const std::optional<BitmapData> back = decodeJpeg(encodeJpeg(picture, 100));
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->transparent());
    ASSERT_EQ(back->width(), 64);
    ASSERT_EQ(back->height(), 48);
    // Colour conversion and the DCT round a little even with every quantiser at 1.
    EXPECT_LE(largestError(picture, *back), 6);
    EXPECT_LT(meanError(picture, *back), 1.0);
}

TEST(JpegCodec, QualityHundredKeepsFullColourResolution) {
    // Red and blue columns, one pixel wide: halved colour resolution would mix them into purple.
    BitmapData stripes(16, 16, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            stripes.setPixel32(x, y, x % 2 == 0 ? 0xFFFF0000 : 0xFF0000FF);
    const std::optional<BitmapData> best = decodeJpeg(encodeJpeg(stripes, 100));
    ASSERT_TRUE(best.has_value());
    EXPECT_LE(largestError(stripes, *best), 12);
    const std::optional<BitmapData> good = decodeJpeg(encodeJpeg(stripes, 90));
    ASSERT_TRUE(good.has_value());
    // The lower bound is deliberate: at quality 90 the colour resolution is reduced, and keeping
    // it in full there would fail this line.
    EXPECT_GE(largestError(stripes, *good), 60);
}

TEST(JpegCodec, QualityTradesSizeAndIsClamped) {
    const BitmapData picture = testing::randomPicture(64, 64, 5, false);
    const std::size_t low = encodeJpeg(picture, 10).size();
    const std::size_t middle = encodeJpeg(picture, 50).size();
    const std::size_t high = encodeJpeg(picture, 100).size();
    // Random pixels compress badly, so the file sizes at the three qualities lie well apart.
    EXPECT_LT(low, middle);
    EXPECT_LT(middle, high);
    // Qualities below 1 act as 1 and those above 100 as 100. Whole files are compared, so the
    // encoder must give the same bytes for the same input.
    EXPECT_EQ(encodeJpeg(picture, -4), encodeJpeg(picture, 1));
    EXPECT_EQ(encodeJpeg(picture, 1000), encodeJpeg(picture, 100));
}

TEST(JpegCodec, AlphaIsIgnored) {
    // The pixels are fully transparent red. The colour must survive although its alpha is 0, so
    // the encoder may not multiply by alpha first.
    const std::optional<BitmapData> back = decodeJpeg(encodeJpeg(BitmapData(8, 8, true, 0x00FF0000), 100));
    ASSERT_TRUE(back.has_value());
    EXPECT_LE(largestError(BitmapData(8, 8, false, 0xFFFF0000), *back), 2);
}

TEST(JpegCodec, DecodesGreyProgressiveAndCmykFiles) {
    std::vector<std::uint8_t> greySamples(8 * 8, 0x80);
    const std::optional<BitmapData> grey = decodeJpeg(writeJpeg(8, 8, 1, JCS_GRAYSCALE, greySamples, false));
    ASSERT_TRUE(grey.has_value());
    EXPECT_LE(largestError(BitmapData(8, 8, false, 0xFF808080), *grey), 1);

    std::vector<std::uint8_t> rgbSamples;
    for (int i = 0; i < 24 * 16; ++i)
        rgbSamples.insert(rgbSamples.end(), {0x20, 0x80, 0xE0});
    const std::optional<BitmapData> progressive = decodeJpeg(writeJpeg(24, 16, 3, JCS_RGB, rgbSamples, true));
    ASSERT_TRUE(progressive.has_value());
    EXPECT_LE(largestError(BitmapData(24, 16, false, 0xFF2080E0), *progressive), 2);

    // libjpeg marks CMYK files with the Adobe marker, whose convention is inverted inks:
    // C, M, Y, K = 255, 0, 0, 255 means "no cyan, full magenta and yellow, no black": red.
    std::vector<std::uint8_t> cmykSamples;
    for (int i = 0; i < 8 * 8; ++i)
        cmykSamples.insert(cmykSamples.end(), {255, 0, 0, 255});
    const std::optional<BitmapData> cmyk = decodeJpeg(writeJpeg(8, 8, 4, JCS_CMYK, cmykSamples, false));
    ASSERT_TRUE(cmyk.has_value());
    EXPECT_LE(largestError(BitmapData(8, 8, false, 0xFFFF0000), *cmyk), 2);
}

TEST(JpegCodec, TruncatedFilesAreFailedLoads) {
    const std::vector<std::uint8_t> whole = encodeJpeg(testing::randomPicture(32, 32, 6, false), 80);
    ASSERT_TRUE(decodeJpeg(whole).has_value());
    LogCapture log;
    // Cuts at 0, 7, 14 and so on fall into headers, tables and picture data alike. libjpeg by
    // itself only warns about an early end and fills in the rest, so the decoder has to turn that
    // into a failure.
    for (std::size_t length = 0; length < whole.size(); length += 7) {
        log.clear();
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        EXPECT_FALSE(decodeJpeg(cut).has_value()) << length;
        EXPECT_EQ(log.lines().size(), 1u) << length;
    }
    // Only the end-of-image marker missing.
    EXPECT_FALSE(decodeJpeg({whole.begin(), whole.end() - 2}).has_value());
    EXPECT_TRUE(log.contains("truncated"));
}

TEST(JpegCodec, OversizedHeadersAreRefusedBeforeAllocating) {
    LogCapture log;
    // 65500 is the largest side libjpeg accepts. At four bytes per pixel this picture would take
    // about 17 GB, so the refusal must rest on the header alone.
    EXPECT_FALSE(decodeJpeg(withSize(65500, 65500)).has_value());
    EXPECT_TRUE(log.contains("65500 x 65500 pixels is larger than allowed"));
    // Only 131088 pixels in all, so this is refused for the length of one side.
    EXPECT_FALSE(decodeJpeg(withSize(8193, 16)).has_value());
    EXPECT_TRUE(log.contains("8193 x 16"));
    // Within limits, yet the data is for a 16 × 16 picture: a failed load, not a crash.
    EXPECT_FALSE(decodeJpeg(withSize(64, 64)).has_value());
}

TEST(JpegCodec, GarbageIsAFailedLoad) {
    LogCapture log;
    EXPECT_FALSE(decodeJpeg({}).has_value());
    EXPECT_FALSE(decodeJpeg(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}).has_value());
    std::vector<std::uint8_t> garbage{0xFF, 0xD8, 0xFF};
    for (int i = 0; i < 500; ++i)
        garbage.push_back(std::uint8_t(i * 37));
    EXPECT_FALSE(decodeJpeg(garbage).has_value());
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains("not a JPEG"));
}

} // namespace
} // namespace rt::pictures
