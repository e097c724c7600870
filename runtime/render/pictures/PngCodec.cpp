/*
 * Converts between PNG bytes in memory and BitmapData through libpng with custom read, write and
 * error callbacks. The public functions create the libpng structs and hand a state object to a
 * guarded function, which arms setjmp and calls the steps function that does the work. An error
 * raised inside libpng or a callback leaves its text in the state and jumps back to the guarded
 * function. The public function then logs that text and returns an empty result, while the state's
 * destructor frees the structs.
 */
#include "runtime/render/pictures/PngCodec.h"

#include "runtime/core/Log.h"
#include "runtime/render/pictures/ImageLimits.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <string>
#include <zlib.h>

// libpng reports errors by longjmp. Each codec keeps all C++ objects in a state struct owned by the
// caller's frame; the function that calls setjmp holds nothing else, and the work runs in a
// separate function without locals that need destructors, so a longjmp skips no destructor and
// leaks nothing.

namespace rt::pictures {

namespace {

// Bitmap pixels are native 32-bit words while PNG rows are bytes, so both directions choose their
// channel transforms by this.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
// Text, colour profile and other side chunks may not grow past this when decompressed.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;

// A fixed array, so that recording an error, even one about memory, needs no allocation.
struct PngFailure {
    char message[160] = {};
};

// libpng does not allow its error handler to return. The message is copied before the jump, which
// abandons the frames it may live in, and is cut to 159 characters plus the terminator.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s",
                  message != nullptr ? message : "unknown error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {
    // Warnings (a bad side chunk, an odd colour profile) do not stop a load; they are not worth a line each.
}

// ---- decoding ----

struct PngReader {
    // Not owned: the caller's bytes must stay alive until decoding ends.
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    PngFailure failure;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::optional<BitmapData> image;
    // Pointers into the pixels of `image`, one per row, so the bitmap must stay in place while
    // libpng reads.
    std::vector<png_bytep> rows;

    PngReader() = default;
    // libpng holds the addresses of this object and of `failure`, and a copy would free the same
    // structs twice.
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() {
        if (png != nullptr)
            png_destroy_read_struct(&png, &info, nullptr);
    }
};

// The offset never passes the end, so the subtraction cannot wrap, whereas adding length to the
// offset could. With 100 bytes and offset 90, a request for 20 exceeds the 10 left and ends the
// decode.
void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->bytes.size() - reader->offset)
        png_error(png, "the file is truncated");
    std::memcpy(out, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
}

// Kept out of line so that its locals do not join the frame that called setjmp, where values
// changed after setjmp are indeterminate once a longjmp returns.
[[gnu::noinline]] bool decodeSteps(PngReader& r) {
    png_set_read_fn(r.png, &r, readBytes);
    // Has to precede png_read_info, which already reads the side chunks in front of the pixel
    // data.
    png_set_chunk_malloc_max(r.png, kMaxChunkBytes);
    png_read_info(r.png, r.info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (!imageSizeAllowed(width, height)) {
        std::snprintf(r.failure.message, sizeof r.failure.message, "%u x %u pixels is larger than allowed",
                      unsigned(width), unsigned(height));
        return false;
    }

    // Palette, gray and RGB files have no alpha channel but can still carry transparency in this
    // chunk.
    const bool hasTransparencyChunk = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparencyChunk;
    // These transforms bring every colour type to four 8-bit channels. A 4-bit gray file without
    // transparency is expanded to 8 bits, then to three equal channels, then given a filler byte
    // as alpha.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r.png);
    if (hasTransparencyChunk)
        png_set_tRNS_to_alpha(r.png);
    if (depth == 16)
        png_set_scale_16(r.png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(r.png);
    // Rows land straight in the bitmap: 0xAARRGGBB words are B, G, R, A bytes on a little-endian machine.
    if constexpr (kLittleEndian) {
        png_set_bgr(r.png);
        if (!hasAlpha)
            png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    } else {
        if (hasAlpha)
            png_set_swap_alpha(r.png);
        else
            png_set_filler(r.png, 0xFF, PNG_FILLER_BEFORE);
    }
    // Like the transforms above, this has to be set before png_read_update_info, which fixes the
    // row layout the check below relies on.
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    // libpng writes directly into the bitmap, so a row longer than width × 4 bytes would run over
    // its neighbour or past the end.
    if (png_get_rowbytes(r.png, r.info) != png_size_t(width) * 4 || png_get_bit_depth(r.png, r.info) != 8) {
        std::snprintf(r.failure.message, sizeof r.failure.message, "unexpected pixel layout");
        return false;
    }

    r.image.emplace(int(width), int(height), hasAlpha, 0u);
    // The row pointers below step by `width` pixels, which is right only if the bitmap took
    // exactly this size.
    if (r.image->width() != int(width) || r.image->height() != int(height)) {
        std::snprintf(r.failure.message, sizeof r.failure.message, "size not kept by the bitmap");
        return false;
    }
    r.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        r.rows[y] = reinterpret_cast<png_bytep>(r.image->data() + std::size_t(y) * width);
    png_read_image(r.png, r.rows.data());
    // Reads on to the end chunk, so a file cut off after its last pixel is refused too.
    png_read_end(r.png, nullptr);
    return true;
}

// setjmp returns 0 at first and 1 after png_longjmp, which takes the false branch. The jump needs
// this frame alive, so the steps run beneath it.
bool decodeGuarded(PngReader& r) {
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    return decodeSteps(r);
}

// ---- encoding ----

struct PngWriter {
    PngFailure failure;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<std::uint8_t> out;

    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter() {
        if (png != nullptr)
            png_destroy_write_struct(&png, &info);
    }
};

// A C++ exception must not travel through libpng's C frames, so a failed allocation becomes a flag
// and then a libpng error.
void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    bool full = false;
    try {
        writer->out.insert(writer->out.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    // Outside the catch block: a longjmp must not leave a handler.
    if (full)
        png_error(png, "out of memory");
}

// Memory needs no flushing, but passing null would select libpng's default flush, which works on a
// FILE.
void flushNothing(png_structp) {}

[[gnu::noinline]] bool encodeSteps(PngWriter& w, const BitmapData& bitmap, PngCompression compression) {
    png_set_write_fn(w.png, &w, writeBytes, flushNothing);
    const bool alpha = bitmap.transparent();
    // This describes the stored pixels: three channels for an opaque bitmap, although its rows in
    // memory hold four.
    png_set_IHDR(w.png, w.info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    switch (compression) {
    case PngCompression::Fast:
        png_set_compression_level(w.png, 1);
        // A single fixed filter spares libpng from trying several on each row.
        png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        break;
    case PngCompression::Default:
        // Run-length matching after the adaptive row filters: on a full-screen picture about a
        // quarter of the time of zlib's usual search, for some 8 % more bytes.
        png_set_compression_level(w.png, 6);
        png_set_compression_strategy(w.png, Z_RLE);
        break;
    case PngCompression::Smallest:
        png_set_compression_level(w.png, 9);
        png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        break;
    }
    png_write_info(w.png, w.info);
    if constexpr (kLittleEndian) {
        // The same byte orders as in decoding, applied in reverse. For an opaque bitmap the filler
        // setting makes libpng drop the fourth byte of each pixel, so its value 0 is never stored.
        png_set_bgr(w.png);
        if (!alpha)
            png_set_filler(w.png, 0, PNG_FILLER_AFTER);
    } else {
        if (alpha)
            png_set_swap_alpha(w.png);
        else
            png_set_filler(w.png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < bitmap.height(); ++y)
        png_write_row(w.png,
                      reinterpret_cast<png_const_bytep>(bitmap.data() + std::ptrdiff_t(y) * bitmap.width()));
    png_write_end(w.png, nullptr);
    return true;
}

bool encodeGuarded(PngWriter& w, const BitmapData& bitmap, PngCompression compression) {
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    return encodeSteps(w, bitmap, compression);
}

} // namespace

std::vector<std::uint8_t> encodePng(const BitmapData& bitmap, PngCompression compression) {
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.failure, onError, onWarning);
    if (w.png != nullptr)
        w.info = png_create_info_struct(w.png);
    if (w.png == nullptr || w.info == nullptr) {
        Log::write("[image] PNG encoder could not start");
        return {};
    }
    bool ok = false;
    try {
        // Only a first guess of one byte per pixel, 984064 bytes for 1280 × 768; the vector still
        // grows when the PNG is larger.
        w.out.reserve(std::size_t(bitmap.width()) * std::size_t(bitmap.height()) + 1024);
        ok = encodeGuarded(w, bitmap, compression);
    } catch (const std::bad_alloc&) {
        std::snprintf(w.failure.message, sizeof w.failure.message, "out of memory");
    }
    if (!ok) {
        Log::write(std::string("[image] PNG encoding failed: ") + w.failure.message);
        return {};
    }
    // A member is not moved implicitly on return, so without std::move the whole buffer would be
    // copied.
    return std::move(w.out);
}

std::optional<BitmapData> decodePng(std::span<const std::uint8_t> bytes) {
    // The length test comes first because the signature check reads eight bytes. It does not
    // advance the reader, so libpng meets the signature again at offset 0.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        Log::write("[image] not a PNG file (" + std::to_string(bytes.size()) + " bytes)");
        return std::nullopt;
    }
    PngReader r;
    r.bytes = bytes;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.failure, onError, onWarning);
    if (r.png != nullptr)
        r.info = png_create_info_struct(r.png);
    if (r.png == nullptr || r.info == nullptr) {
        Log::write("[image] PNG decoder could not start");
        return std::nullopt;
    }
    bool ok = false;
    try {
        // bad_alloc can come from creating the bitmap or sizing the row list; both happen between
        // libpng calls, so the exception crosses only C++ frames.
        ok = decodeGuarded(r);
    } catch (const std::bad_alloc&) {
        std::snprintf(r.failure.message, sizeof r.failure.message, "out of memory");
    }
    if (!ok) {
        Log::write(std::string("[image] PNG refused: ") + r.failure.message);
        return std::nullopt;
    }
    return std::move(r.image);
}

} // namespace rt::pictures
