/*
 * Tests PNG encoding and decoding in three ways. Bitmaps go through encodePng and back and must
 * come out pixel for pixel the same. Files of other colour types and depths are described by a
 * RawPng, written straight through libpng by encodeRaw, and decoded to ARGB. Damaged files start
 * as good encoder output that is cut or patched, with chunk CRCs recomputed where a later check is
 * the target, and must give no bitmap.
 */
#include "runtime/render/pictures/PngCodec.h"

#include "PictureTestSupport.h"

#include <csetjmp>
#include <gtest/gtest.h>
#include <png.h>

namespace rt::pictures {
namespace {

using testing::bitmapOf;
using testing::LogCapture;
using testing::pixelsOf;
using testing::randomPicture;

// ---- a libpng writer for file kinds our encoder never makes ----

struct RawPng {
    // The defaults describe an 8-bit RGB file of one pixel, so a case sets only what differs.
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows{}; // packed, row after row, as PNG stores them
    std::vector<png_color> palette{};
    // May be shorter than the palette: PNG treats the entries without an alpha as opaque.
    std::vector<png_byte> paletteAlpha{};
    bool hasTransparentColour = false;
    png_color_16 transparentColour{};
};

// libpng calls this with each piece of output. The io pointer is the vector given to
// png_set_write_fn, so the file grows there in order.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Kept apart from encodeRaw because libpng reports errors by longjmp. The vectors belong to the
// caller, so a jump back to the setjmp here skips no destructors, and the caller still gets to
// free the libpng structs.
bool writeRaw(png_structp png, png_infop info, const RawPng& raw, std::vector<png_bytep>& rowPointers) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The header is set first because the palette and transparency calls depend on its colour type
    // and depth. png_write_info then writes all of them ahead of the image data.
    png_set_IHDR(png, info, png_uint_32(raw.width), png_uint_32(raw.height), raw.depth, raw.colorType,
                 raw.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!raw.palette.empty())
        png_set_PLTE(png, info, raw.palette.data(), int(raw.palette.size()));
    if (!raw.paletteAlpha.empty())
        png_set_tRNS(png, info, raw.paletteAlpha.data(), int(raw.paletteAlpha.size()), nullptr);
    if (raw.hasTransparentColour)
        png_set_tRNS(png, info, nullptr, 0, &raw.transparentColour);
    png_write_info(png, info);
    // Takes whole rows even for an interlaced file: libpng picks the pixels of each Adam7 pass out
    // of them itself.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    return true;
}

std::vector<std::uint8_t> encodeRaw(const RawPng& raw) {
    std::vector<std::uint8_t> out;
    // With no error handlers given, libpng uses its own, which jump to the setjmp in writeRaw.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    // A copy, because libpng wants pointers to mutable rows and raw is const. It must outlive the
    // write, since rowPointers points into it.
    std::vector<std::uint8_t> rows = raw.rows;
    // The row length comes from the data, so rows must hold exactly height rows of equal size. The
    // 9 x 9 RGBA case has 324 bytes, giving 36 per row.
    const std::size_t rowBytes = rows.size() / std::size_t(raw.height);
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < raw.height; ++y)
        rowPointers.push_back(rows.data() + std::size_t(y) * rowBytes);
    const bool ok = writeRaw(png, info, raw, rowPointers);
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(ok);
    return out;
}

// Makes a file whose header claims another size than its data holds. The signature takes 8 bytes
// and the chunk's length and type 4 each, so the width is at byte 16 and the height at 20. Without
// the CRC repair the load would fail on the checksum before the size was judged.
std::vector<std::uint8_t> withSize(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = encodePng(BitmapData(4, 4, true, 0x80808080));
    testing::putBigEndian32(bytes, 16, width);
    testing::putBigEndian32(bytes, 20, height);
    testing::fixPngCrcs(bytes);
    return bytes;
}

// ---- encoding and decoding our own files ----

TEST(PngCodec, RoundTripIsExactAtEveryCompression) {
    for (PngCompression compression :
         {PngCompression::Fast, PngCompression::Default, PngCompression::Smallest}) {
        // Random alphas make this strict: a codec that premultiplied colours on the way would lose
        // low bits of the faint pixels.
        const BitmapData transparent = randomPicture(37, 23, 1);
        const std::optional<BitmapData> a = decodePng(encodePng(transparent, compression));
        ASSERT_TRUE(a.has_value());
        EXPECT_TRUE(a->transparent());
        EXPECT_EQ(a->width(), 37);
        EXPECT_EQ(a->height(), 23);
        EXPECT_EQ(pixelsOf(*a), pixelsOf(transparent)); // alpha 0 keeps its colour too

        const BitmapData opaque = randomPicture(5, 40, 2, false);
        const std::optional<BitmapData> b = decodePng(encodePng(opaque, compression));
        ASSERT_TRUE(b.has_value());
        EXPECT_FALSE(b->transparent());
        EXPECT_EQ(pixelsOf(*b), pixelsOf(opaque));
    }
}

TEST(PngCodec, OpaqueBitmapsAreWrittenWithoutAlpha) {
    // Byte 25 is the colour type in the header chunk: 2 = RGB, 6 = RGBA.
    EXPECT_EQ(encodePng(BitmapData(3, 3, false)).at(25), 2);
    EXPECT_EQ(encodePng(BitmapData(3, 3, true)).at(25), 6);
}

TEST(PngCodec, SmallestIsNoLargerThanFast) {
    const BitmapData picture = testing::smoothPicture(200, 100);
    // Equal sizes pass, since a stronger setting need not gain anything on a given picture.
    EXPECT_LE(encodePng(picture, PngCompression::Smallest).size(),
              encodePng(picture, PngCompression::Fast).size());
}

// ---- files of every kind ----

struct KindCase {
    const char* name;
    RawPng raw;
    bool transparent;
    std::vector<std::uint32_t> pixels;

    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class PngKinds : public ::testing::TestWithParam<KindCase> {};

// Straight means not multiplied by alpha: the colour of a half-transparent pixel must come out as
// it was stored.
TEST_P(PngKinds, DecodeToStraightArgb) {
    const KindCase& c = GetParam();
    const std::optional<BitmapData> b = decodePng(encodeRaw(c.raw));
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->transparent(), c.transparent);
    EXPECT_EQ(pixelsOf(*b), c.pixels);
}

RawPng palette2Bit() {
    RawPng raw{.width = 2, .height = 2, .colorType = PNG_COLOR_TYPE_PALETTE, .depth = 2};
    // Two-bit indices fill a byte from the top: 0x10 is 00 01 and 0xB0 is 10 11, each followed by
    // four padding bits.
    raw.rows = {0x10, 0xB0}; // indices 0 1 / 2 3
    raw.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    raw.paletteAlpha = {255, 128, 0}; // index 3 has no entry: opaque
    return raw;
}

RawPng grey1Bit() {
    RawPng raw{.width = 8, .height = 1, .colorType = PNG_COLOR_TYPE_GRAY, .depth = 1};
    // 0xB0 is 10110000, one bit per pixel from the left, where 1 is white and 0 is black.
    raw.rows = {0xB0};
    return raw;
}

RawPng greyAlpha16Bit() {
    RawPng raw{.width = 2, .height = 1, .colorType = PNG_COLOR_TYPE_GRAY_ALPHA, .depth = 16};
    // Both bytes of each 16-bit sample are equal, so dropping the low byte and scaling properly
    // agree: 0x1212 / 257 is 0x12, the same as its high byte.
    raw.rows = {0x12, 0x12, 0xFF, 0xFF, 0xAB, 0xAB, 0x80, 0x80};
    return raw;
}

RawPng rgbTransparentColour() {
    RawPng raw{.width = 2, .height = 1, .colorType = PNG_COLOR_TYPE_RGB, .depth = 8};
    raw.rows = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    raw.hasTransparentColour = true;
    // Matches the first pixel exactly. It decodes to 0x00102030, with alpha 0 and its colour kept,
    // while the second stays opaque.
    raw.transparentColour.red = 0x10;
    raw.transparentColour.green = 0x20;
    raw.transparentColour.blue = 0x30;
    return raw;
}

RawPng rgb16Bit() {
    RawPng raw{.width = 1, .height = 1, .colorType = PNG_COLOR_TYPE_RGB, .depth = 16};
    raw.rows = {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80};
    return raw;
}

RawPng interlacedRgba() {
    // Nine pixels a side go one past the 8 x 8 Adam7 block, so the passes also have to handle a
    // partly filled block.
    RawPng raw{
        .width = 9, .height = 9, .colorType = PNG_COLOR_TYPE_RGB_ALPHA, .depth = 8, .interlaced = true};
    for (int i = 0; i < 81; ++i) {
        raw.rows.insert(raw.rows.end(),
                        {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(255 - i), std::uint8_t(3 * i)});
    }
    return raw;
}

std::vector<std::uint32_t> interlacedRgbaPixels() {
    std::vector<std::uint32_t> pixels;
    // Must follow the same formula as interlacedRgba. The last pixel, i = 80, has alpha 240, red
    // 80, green 160 and blue 175, so it is 0xF050A0AF and no channel wraps.
    for (std::uint32_t i = 0; i < 81; ++i)
        pixels.push_back((((3 * i) & 0xFF) << 24) | (i << 16) | (((2 * i) & 0xFF) << 8) | (255 - i));
    return pixels;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngKinds,
    ::testing::Values(
        KindCase{
            "Palette2BitWithAlpha", palette2Bit(), true, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF}},
        KindCase{
            "Grey1Bit",
            grey1Bit(),
            false,
            {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        KindCase{"GreyAlpha16Bit", greyAlpha16Bit(), true, {0xFF121212, 0x80ABABAB}},
        KindCase{"RgbWithTransparentColour", rgbTransparentColour(), true, {0x00102030, 0xFF405060}},
        KindCase{"Rgb16Bit", rgb16Bit(), false, {0xFFFF0080}},
        KindCase{"InterlacedRgba", interlacedRgba(), true, interlacedRgbaPixels()}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- hostile files ----

TEST(PngCodec, EveryTruncationIsAFailedLoad) {
    const std::vector<std::uint8_t> whole = encodePng(randomPicture(8, 8, 3));
    // Shows that the complete file loads, so each failure below comes from the cut alone.
    ASSERT_TRUE(decodePng(whole).has_value());
    LogCapture log;
    // Runs from no bytes at all to a file short of just its last byte. Even a cut after the image
    // data, inside the closing chunk, has to fail.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // Emptied each time so that the count below belongs to this one load.
        log.clear();
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        EXPECT_FALSE(decodePng(cut).has_value()) << length;
        EXPECT_EQ(log.lines().size(), 1u) << length;
    }
}

TEST(PngCodec, OversizedHeadersAreRefusedBeforeAllocating) {
    LogCapture log;
    // 10¹⁰ pixels would be 40 GB; the address sanitizer would stop a try at once.
    EXPECT_FALSE(decodePng(withSize(100000, 100000)).has_value());
    EXPECT_TRUE(log.contains("100000 x 100000 pixels is larger than allowed"));
    // Past the pixel cap, though each side is allowed.
    EXPECT_FALSE(decodePng(withSize(9000, 9000)).has_value());
    EXPECT_TRUE(log.contains("9000 x 9000"));
    // Few pixels, but a side the bitmap could not keep.
    EXPECT_FALSE(decodePng(withSize(16384, 2)).has_value());
    EXPECT_TRUE(log.contains("16384 x 2"));
    // Zero is not a size.
    EXPECT_FALSE(decodePng(withSize(0, 4)).has_value());
}

TEST(PngCodec, DamagedFilesAreFailedLoads) {
    const std::vector<std::uint8_t> whole = encodePng(randomPicture(8, 8, 4));
    LogCapture log;

    std::vector<std::uint8_t> badCrc = whole;
    // The signature is 8 bytes and the header chunk 25, so the next chunk starts at byte 33 and
    // its data at 41.
    badCrc[45] ^= 0x55; // inside the image data, CRC left as it was
    EXPECT_FALSE(decodePng(badCrc).has_value());

    std::vector<std::uint8_t> badData = whole;
    for (std::size_t i = 41; i < 60; ++i)
        badData[i] = 0xFF; // corrupt deflate stream with a matching CRC
    testing::fixPngCrcs(badData);
    EXPECT_FALSE(decodePng(badData).has_value());

    // Keeps the valid signature, so the load gets past the first check and has to fail on the
    // chunks.
    std::vector<std::uint8_t> garbage(whole.begin(), whole.begin() + 8);
    garbage.resize(300, 0x41);
    EXPECT_FALSE(decodePng(garbage).has_value());

    EXPECT_FALSE(decodePng({}).has_value());
    EXPECT_TRUE(log.contains("not a PNG"));
    // One line for each of the four failed loads, the empty input included.
    EXPECT_EQ(log.lines().size(), 4u);
}

} // namespace
} // namespace rt::pictures
