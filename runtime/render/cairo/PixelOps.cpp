/*
 * Pixels are converted here between straight-alpha bitmaps and Cairo's premultiplied surfaces, and
 * recoloured in place. The colour operations share one path: `forEachPixel` hands over a word,
 * `unpremultiply` recovers the straight colour, the change is applied and `premultiply` packs the
 * result again. New surfaces come from `createImageSurface`, which answers null on failure, and
 * the functions building on it pass that null along.
 */
#include "runtime/render/cairo/PixelOps.h"

#include "runtime/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rt::render {

namespace {

// Rounding comes before clamping, so out-of-range results saturate instead of wrapping around in
// the byte.
std::uint8_t clampByte(double v) {
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// Gives a * b / 255 rounded to nearest for byte inputs, without a division: 200 * 128 gives t =
// 25728 and the result 100.
std::uint32_t mulDiv255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

/// Calls `f(pixel)` for every pixel word of the surface, between flush and mark-dirty.
template <class F>
void forEachPixel(cairo_surface_t* image, F&& f) {
    // Pending drawing must land in memory before the pixels are read, and Cairo must be told
    // afterwards that they changed. A surface without accessible pixels is left alone.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    if (!data)
        return;
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x)
            row[x] = f(row[x]);
    }
    cairo_surface_mark_dirty(image);
}

} // namespace

std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    // A fully transparent pixel loses its colour here, and `unpremultiply` cannot bring it back.
    if (a == 0)
        return 0;
    const std::uint32_t r = mulDiv255((argb >> 16) & 0xFF, a);
    const std::uint32_t g = mulDiv255((argb >> 8) & 0xFF, a);
    const std::uint32_t b = mulDiv255(argb & 0xFF, a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::uint32_t unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255)
        return p;
    // Zero alpha has to leave early because the alpha is the divisor below.
    if (a == 0)
        return 0;
    auto channel = [a](std::uint32_t c) {
        // Adding half the divisor rounds to nearest, and the limit catches a channel larger than
        // its alpha. With alpha 128, a channel of 128 gives (32640 + 64) / 128 = 255.
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) |
           channel(p & 0xFF);
}

// Gives a value only when the transform does nothing but scale alpha by at most 1. A larger
// multiplier could saturate, which a uniform fade cannot express; a negative one counts as 0.
std::optional<double> plainFade(const ColorTransform& ct) {
    const bool fadeOnly = ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 &&
                          ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0 &&
                          ct.alphaOffset == 0 && ct.alphaMultiplier <= 1;
    if (!fadeOnly)
        return std::nullopt;
    return std::max(0.0, ct.alphaMultiplier);
}

// The pixman image shares the surface's pixels and does not own them, so the surface must outlive
// it.
PixmanImagePtr pixmanImageOf(cairo_surface_t* surface) {
    return PixmanImagePtr(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)),
        cairo_image_surface_get_stride(surface)));
}

SurfacePtr createImageSurface(int width, int height) {
    // The size is checked before Cairo is asked to allocate anything.
    if (!BitmapData::fits(width, height)) {
        Log::write("[render] refused a picture of " + std::to_string(width) + " x " + std::to_string(height));
        return nullptr;
    }
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through an error surface and not a null pointer, so the status has to
    // be checked; the handle releases that surface on return.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
        Log::write("[render] could not make a picture of " + std::to_string(width) + " x " +
                   std::to_string(height));
        return nullptr;
    }
    return s;
}

SurfacePtr surfaceFromBitmap(const BitmapData& bitmap) {
    SurfacePtr s = createImageSurface(bitmap.width(), bitmap.height());
    if (!s)
        return nullptr;
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    const std::uint32_t* src = bitmap.data();
    // For a bitmap without transparency, the alpha byte is forced to 255 whatever is stored there,
    // so `premultiply` leaves its colour unchanged.
    const std::uint32_t opaque = bitmap.transparent() ? 0 : 0xFF000000;
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        // Bitmap rows follow each other without padding, while Cairo's rows are a stride in bytes
        // apart, so each side steps in its own way.
        const std::uint32_t* in = src + std::ptrdiff_t(y) * bitmap.width();
        for (int x = 0; x < bitmap.width(); ++x)
            row[x] = premultiply(in[x] | opaque);
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

void copySurfaceToBitmap(cairo_surface_t* image, BitmapData& out) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // Only the area common to both is copied; bitmap pixels beyond it keep their values.
    const int w = std::min(cairo_image_surface_get_width(image), out.width());
    const int h = std::min(cairo_image_surface_get_height(image), out.height());
    const int stride = cairo_image_surface_get_stride(image);
    if (!data)
        return;
    std::uint32_t* dst = out.data();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        std::uint32_t* o = dst + std::ptrdiff_t(y) * out.width();
        // An opaque bitmap gets full alpha after the colour is recovered, so a fully transparent
        // source pixel becomes opaque black.
        for (int x = 0; x < w; ++x)
            o[x] = out.transparent() ? unpremultiply(row[x]) : (unpremultiply(row[x]) | 0xFF000000);
    }
    // The pixels were written through `data()`, so the version must change for cached surfaces of
    // this bitmap to be remade.
    out.touch();
}

std::shared_ptr<BitmapData> bitmapFromSurface(cairo_surface_t* image, bool transparent) {
    auto out = std::make_shared<BitmapData>(cairo_image_surface_get_width(image),
                                            cairo_image_surface_get_height(image), transparent, 0);
    copySurfaceToBitmap(image, *out);
    return out;
}

SurfacePtr copyImageSurface(cairo_surface_t* image) {
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    SurfacePtr s = createImageSurface(w, h);
    if (!s)
        return nullptr;
    cairo_surface_flush(image);
    const unsigned char* src = cairo_image_surface_get_data(image);
    unsigned char* dst = cairo_image_surface_get_data(s.get());
    const int srcStride = cairo_image_surface_get_stride(image);
    const int dstStride = cairo_image_surface_get_stride(s.get());
    // Rows are copied one by one because the strides may differ. Four bytes per pixel are assumed,
    // so the source must be in a 32-bit format.
    for (int y = 0; y < h; ++y)
        std::copy_n(src + std::ptrdiff_t(y) * srcStride, std::size_t(w) * 4,
                    dst + std::ptrdiff_t(y) * dstStride);
    cairo_surface_mark_dirty(s.get());
    return s;
}

void applyColorTransform(cairo_surface_t* image, const ColorTransform& ct) {
    if (ct.isIdentity())
        return;
    // Tables of the straight-alpha result for every input value.
    std::array<std::uint8_t, 256> red{}, green{}, blue{}, alpha{};
    // Each channel depends only on its own input, so 256 entries per channel replace the
    // arithmetic per pixel. With multiplier 1.5 and offset 20, 100 becomes 170 and 200 saturates
    // at 255.
    for (int v = 0; v < 256; ++v) {
        red[std::size_t(v)] = clampByte(v * ct.redMultiplier + ct.redOffset);
        green[std::size_t(v)] = clampByte(v * ct.greenMultiplier + ct.greenOffset);
        blue[std::size_t(v)] = clampByte(v * ct.blueMultiplier + ct.blueOffset);
        alpha[std::size_t(v)] = clampByte(v * ct.alphaMultiplier + ct.alphaOffset);
    }
    forEachPixel(image, [&](std::uint32_t p) {
        const std::uint32_t s = unpremultiply(p);
        // Transparent pixels go through the tables as well: a positive alpha offset makes them
        // visible, with the colour offsets as their colour.
        const std::uint32_t a = alpha[s >> 24];
        const std::uint32_t r = red[(s >> 16) & 0xFF], g = green[(s >> 8) & 0xFF], b = blue[s & 0xFF];
        return premultiply((a << 24) | (r << 16) | (g << 8) | b);
    });
}

void applyColorMatrix(cairo_surface_t* image, const ColorMatrixFilter& filter) {
    const auto& m = filter.matrix;
    forEachPixel(image, [&](std::uint32_t p) {
        const std::uint32_t s = unpremultiply(p);
        const double a = double(s >> 24), r = double((s >> 16) & 0xFF), g = double((s >> 8) & 0xFF),
                     b = double(s & 0xFF);
        auto row = [&](int i) {
            // The matrix is stored in rows of five: factors for red, green, blue and alpha, then
            // an offset on the 0..255 scale. Factors -1, 0, 0, 0 and offset 255 in the red row
            // turn a red of 100 into 155.
            const std::size_t k = std::size_t(i) * 5;
            return std::uint32_t(clampByte(m[k] * r + m[k + 1] * g + m[k + 2] * b + m[k + 3] * a + m[k + 4]));
        };
        // Rows 0 to 2 give red, green and blue and row 3 gives alpha, each computed from the
        // original channels, so their order does not matter.
        return premultiply((row(3) << 24) | (row(0) << 16) | (row(1) << 8) | row(2));
    });
}

} // namespace rt::render
