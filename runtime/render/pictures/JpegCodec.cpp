#include "runtime/render/pictures/JpegCodec.h"

#include "runtime/core/Log.h"
#include "runtime/render/pictures/ImageLimits.h"
#include "runtime/render/pictures/PixelMath.h"

// jpeglib.h needs size_t and FILE declared first.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <new>
#include <string>

// libjpeg reports errors through error_exit, which must not return; ours longjmps. As in the PNG
// codec, every C++ object lives in a state struct owned by the caller's frame, the setjmp frame
// holds nothing else, and the work runs in a separate function without destructible locals.

namespace rt::pictures {

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;
// A progressive file may hold any number of scans, each a pass over the whole picture; real ones
// have about ten. Thousands are an attack on our time.
constexpr int kMaxScans = 256;
// Working memory of the decoder (a progressive picture keeps all its coefficients).
constexpr long kMaxDecoderMemory = 768L * 1024 * 1024;

struct JpegFailure {
    jpeg_error_mgr manager; // first, so the error manager pointer converts back
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

JpegFailure& failureOf(j_common_ptr cinfo) {
    return *reinterpret_cast<JpegFailure*>(cinfo->err);
}

[[noreturn]] void failWith(j_common_ptr cinfo, const char* message) {
    JpegFailure& failure = failureOf(cinfo);
    std::snprintf(failure.message, sizeof failure.message, "%s", message);
    std::longjmp(failure.jump, 1);
}

[[noreturn]] void onErrorExit(j_common_ptr cinfo) {
    JpegFailure& failure = failureOf(cinfo);
    (*cinfo->err->format_message)(cinfo, failure.message);
    std::longjmp(failure.jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return; // trace messages
    // A warning: libjpeg goes on and fills what is missing with grey. Data that ends before the
    // picture does (the file, or a scan cut short by a marker) makes the load fail; smaller damage,
    // such as stray bytes before a marker, is common in real files and tolerated.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER)
        failureOf(cinfo).truncated = true;
    ++cinfo->err->num_warnings;
}

void onOutputMessage(j_common_ptr) {}

void installErrorHandlers(JpegFailure& failure) {
    jpeg_std_error(&failure.manager);
    failure.manager.error_exit = onErrorExit;
    failure.manager.emit_message = onMessage;
    failure.manager.output_message = onOutputMessage;
}

// ---- decoding ----

void onProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        failWith(cinfo, "too many scans");
}

struct JpegReader {
    jpeg_decompress_struct cinfo{};
    JpegFailure failure{};
    jpeg_progress_mgr progress{};
    std::optional<BitmapData> image;

    JpegReader() = default;
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    // Safe on a struct that jpeg_create_decompress never reached: it only frees what exists.
    ~JpegReader() { jpeg_destroy_decompress(&cinfo); }
};

// Adobe-style CMYK (the usual kind, with an Adobe marker) stores inverted inks.
void cmykToArgb(std::uint8_t* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        std::uint8_t* p = row + std::ptrdiff_t(x) * 4;
        std::uint32_t c = p[0];
        std::uint32_t m = p[1];
        std::uint32_t y = p[2];
        std::uint32_t k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const std::uint32_t argb = px::pack(255, px::div255(c * k), px::div255(m * k), px::div255(y * k));
        std::memcpy(p, &argb, sizeof argb);
    }
}

[[gnu::noinline]] bool decodeSteps(JpegReader& r, std::span<const std::uint8_t> bytes) {
    jpeg_create_decompress(&r.cinfo);
    r.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    r.progress.progress_monitor = onProgress;
    r.cinfo.progress = &r.progress;
    jpeg_mem_src(&r.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&r.cinfo, TRUE) != JPEG_HEADER_OK)
        failWith(reinterpret_cast<j_common_ptr>(&r.cinfo), "no picture in the file");

    const JDIMENSION width = r.cinfo.image_width;
    const JDIMENSION height = r.cinfo.image_height;
    if (!imageSizeAllowed(width, height)) {
        std::snprintf(r.failure.message, sizeof r.failure.message, "%u x %u pixels is larger than allowed",
                      unsigned(width), unsigned(height));
        return false;
    }
    const bool cmyk = r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        r.cinfo.out_color_space = JCS_CMYK;
    else
        r.cinfo.out_color_space = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&r.cinfo);
    if (r.cinfo.output_width != width || r.cinfo.output_height != height || r.cinfo.output_components != 4)
        failWith(reinterpret_cast<j_common_ptr>(&r.cinfo), "unexpected pixel layout");

    r.image.emplace(int(width), int(height), false, 0xFF000000u);
    if (r.image->width() != int(width) || r.image->height() != int(height))
        failWith(reinterpret_cast<j_common_ptr>(&r.cinfo), "size not kept by the bitmap");
    while (r.cinfo.output_scanline < height && !r.failure.truncated) {
        auto* row =
            reinterpret_cast<std::uint8_t*>(r.image->data() + std::size_t(r.cinfo.output_scanline) * width);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&r.cinfo, rows, 1) != 1)
            failWith(reinterpret_cast<j_common_ptr>(&r.cinfo), "the decoder stopped");
        if (cmyk)
            cmykToArgb(row, int(width), r.cinfo.saw_Adobe_marker != 0);
    }
    if (r.failure.truncated) {
        std::snprintf(r.failure.message, sizeof r.failure.message, "the picture data is truncated");
        return false;
    }
    jpeg_finish_decompress(&r.cinfo);
    if (r.failure.truncated) {
        std::snprintf(r.failure.message, sizeof r.failure.message, "the picture data is truncated");
        return false;
    }
    return true;
}

bool decodeGuarded(JpegReader& r, std::span<const std::uint8_t> bytes) {
    if (setjmp(r.failure.jump))
        return false;
    return decodeSteps(r, bytes);
}

// ---- encoding ----

// A growing malloc'd buffer that the writer owns, so nothing is lost when libjpeg bails out.
struct JpegDestination {
    jpeg_destination_mgr manager; // first, so the destination pointer converts back
    unsigned char* buffer;
    std::size_t capacity;
    std::size_t size;
};

JpegDestination& destinationOf(j_compress_ptr cinfo) {
    return *reinterpret_cast<JpegDestination*>(cinfo->dest);
}

void initDestination(j_compress_ptr cinfo) {
    JpegDestination& d = destinationOf(cinfo);
    d.manager.next_output_byte = d.buffer;
    d.manager.free_in_buffer = d.capacity;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo) {
    // Called when the whole buffer is full.
    JpegDestination& d = destinationOf(cinfo);
    const std::size_t grown = d.capacity * 2;
    auto* bigger = static_cast<unsigned char*>(std::realloc(d.buffer, grown));
    if (bigger == nullptr)
        failWith(reinterpret_cast<j_common_ptr>(cinfo), "out of memory");
    d.buffer = bigger;
    d.manager.next_output_byte = d.buffer + d.capacity;
    d.manager.free_in_buffer = grown - d.capacity;
    d.capacity = grown;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    JpegDestination& d = destinationOf(cinfo);
    d.size = d.capacity - d.manager.free_in_buffer;
}

struct JpegWriter {
    jpeg_compress_struct cinfo{};
    JpegFailure failure{};
    JpegDestination destination{};

    JpegWriter() = default;
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;
    ~JpegWriter() {
        jpeg_destroy_compress(&cinfo);
        std::free(destination.buffer);
    }
};

[[gnu::noinline]] bool encodeSteps(JpegWriter& w, const BitmapData& bitmap, int quality) {
    jpeg_create_compress(&w.cinfo);
    w.destination.manager.init_destination = initDestination;
    w.destination.manager.empty_output_buffer = emptyOutputBuffer;
    w.destination.manager.term_destination = termDestination;
    w.cinfo.dest = &w.destination.manager;

    w.cinfo.image_width = JDIMENSION(bitmap.width());
    w.cinfo.image_height = JDIMENSION(bitmap.height());
    w.cinfo.input_components = 4;
    w.cinfo.in_color_space = kLittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&w.cinfo);
    jpeg_set_quality(&w.cinfo, quality, TRUE);
    if (quality == 100) {
        for (int c = 0; c < w.cinfo.num_components; ++c) {
            w.cinfo.comp_info[c].h_samp_factor = 1;
            w.cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&w.cinfo, TRUE);
    while (w.cinfo.next_scanline < w.cinfo.image_height) {
        // libjpeg takes non-const rows but only reads them.
        const std::uint32_t* line =
            bitmap.data() + std::size_t(w.cinfo.next_scanline) * std::size_t(bitmap.width());
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(line))};
        jpeg_write_scanlines(&w.cinfo, rows, 1);
    }
    jpeg_finish_compress(&w.cinfo);
    return true;
}

bool encodeGuarded(JpegWriter& w, const BitmapData& bitmap, int quality) {
    if (setjmp(w.failure.jump))
        return false;
    return encodeSteps(w, bitmap, quality);
}

} // namespace

std::vector<std::uint8_t> encodeJpeg(const BitmapData& bitmap, int quality) {
    quality = std::clamp(quality, 1, 100);
    JpegWriter w;
    installErrorHandlers(w.failure);
    w.cinfo.err = &w.failure.manager;
    // A quarter of the raw size is plenty for most pictures; the buffer doubles when it is not.
    w.destination.capacity = std::max<std::size_t>(64 * 1024, std::size_t(bitmap.width()) * bitmap.height());
    w.destination.buffer = static_cast<unsigned char*>(std::malloc(w.destination.capacity));
    if (w.destination.buffer == nullptr || !encodeGuarded(w, bitmap, quality)) {
        Log::write(std::string("[image] JPEG encoding failed: ") +
                   (w.destination.buffer == nullptr ? "out of memory" : w.failure.message));
        return {};
    }
    try {
        return {w.destination.buffer, w.destination.buffer + w.destination.size};
    } catch (const std::bad_alloc&) {
        Log::write("[image] JPEG encoding failed: out of memory");
        return {};
    }
}

std::optional<BitmapData> decodeJpeg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
        Log::write("[image] not a JPEG file (" + std::to_string(bytes.size()) + " bytes)");
        return std::nullopt;
    }
    JpegReader r;
    installErrorHandlers(r.failure);
    r.cinfo.err = &r.failure.manager;
    bool ok = false;
    try {
        ok = decodeGuarded(r, bytes);
    } catch (const std::bad_alloc&) {
        std::snprintf(r.failure.message, sizeof r.failure.message, "out of memory");
    }
    if (!ok) {
        Log::write(std::string("[image] JPEG refused: ") + r.failure.message);
        return std::nullopt;
    }
    return std::move(r.image);
}

} // namespace rt::pictures
