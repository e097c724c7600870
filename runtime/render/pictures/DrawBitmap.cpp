/*
 * Draws a bitmap through an affine matrix by walking the destination pixels and mapping each
 * centre back into the source with the inverse matrix, which leaves no holes when the picture is
 * enlarged. The walk is limited to the bounds of the transformed source, cut to the destination
 * and the optional clip. Each sample, nearest or bilinear, then passes through the colour tables
 * and is blended over the existing pixel. Source and destination must be separate storage during
 * the walk, so drawing a bitmap onto itself goes through a copy.
 */
#include "runtime/render/pictures/DrawBitmap.h"

#include "runtime/render/pictures/ColorTransformTables.h"
#include "runtime/render/pictures/PixelMath.h"
#include "runtime/render/pictures/PixelRegion.h"

#include <cmath>

namespace rt::pictures {

namespace {

// Premultiplied channels of a pixel, for interpolation.
struct Premultiplied {
    float a = 0;
    float r = 0;
    float g = 0;
    float b = 0;
};

// Scales colour by alpha so that a faint pixel weighs less in the mix: red 255 at alpha 128
// becomes 128.
Premultiplied premultiply(std::uint32_t p) {
    const float a = float(px::alpha(p));
    const float k = a / 255.0f;
    return {a, float(px::red(p)) * k, float(px::green(p)) * k, float(px::blue(p)) * k};
}

// Pixel (x, y) of the source, transparent outside it.
std::uint32_t fetch(const BitmapData& source, int x, int y) {
    // Bilinear sampling asks for neighbours beyond the edges; returning 0 there is what fades the
    // border out.
    if (x < 0 || y < 0 || x >= source.width() || y >= source.height())
        return 0;
    return source.data()[std::ptrdiff_t(y) * source.width() + x];
}

// For u = 2.25, fu is 1 and tx is 0.75, so column 1 weighs 0.25 and column 2 weighs 0.75.
std::uint32_t sampleBilinear(const BitmapData& source, double u, double v) {
    // Pixel centres sit at half coordinates.
    const double fu = std::floor(u - 0.5);
    const double fv = std::floor(v - 0.5);
    const auto tx = float(u - 0.5 - fu);
    const auto ty = float(v - 0.5 - fv);
    const int x0 = int(fu);
    const int y0 = int(fv);
    const Premultiplied p00 = premultiply(fetch(source, x0, y0));
    const Premultiplied p10 = premultiply(fetch(source, x0 + 1, y0));
    const Premultiplied p01 = premultiply(fetch(source, x0, y0 + 1));
    const Premultiplied p11 = premultiply(fetch(source, x0 + 1, y0 + 1));
    const float w00 = (1 - tx) * (1 - ty);
    const float w10 = tx * (1 - ty);
    const float w01 = (1 - tx) * ty;
    const float w11 = tx * ty;
    const float a = p00.a * w00 + p10.a * w10 + p01.a * w01 + p11.a * w11;
    const int outA = px::clampRound(a);
    // Leaving here also keeps the division below away from a zero alpha.
    if (outA == 0)
        return 0;
    // Turns the premultiplied sums back into straight colour: opaque red mixed half and half with
    // a transparent pixel has a and r at 127.5, k is 2, and red returns to 255.
    const float k = 255.0f / a;
    const auto channel = [&](float c00, float c10, float c01, float c11) {
        return std::uint32_t(px::clampRound((c00 * w00 + c10 * w10 + c01 * w01 + c11 * w11) * k));
    };
    return px::pack(std::uint32_t(outA), channel(p00.r, p10.r, p01.r, p11.r),
                    channel(p00.g, p10.g, p01.g, p11.g), channel(p00.b, p10.b, p01.b, p11.b));
}

} // namespace

void drawBitmap(BitmapData& dest, const BitmapData& source, const Matrix& matrix,
                const ColorTransform& colorTransform, Smoothing smoothing,
                std::optional<Rectangle> clipRect) {
    // The copy has its own address, so the inner call skips this branch and recurses no further.
    if (&dest == &source) {
        const BitmapData copy = source;
        drawBitmap(dest, copy, matrix, colorTransform, smoothing, clipRect);
        return;
    }
    const std::optional<Matrix> inverse = matrix.inverted();
    if (!inverse)
        return;
    IntRect area = pixelBounds(matrix.apply(source.rect()), dest.width(), dest.height());
    if (clipRect) {
        const IntRect clip = pixelBounds(*clipRect, dest.width(), dest.height());
        const int x0 = std::max(area.x, clip.x);
        const int y0 = std::max(area.y, clip.y);
        const int x1 = std::min(area.right(), clip.right());
        const int y1 = std::min(area.bottom(), clip.bottom());
        // When the two rectangles do not overlap, x1 - x0 or y1 - y0 is negative; clamping to 0
        // makes the area empty.
        area = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (area.empty())
        return;

    const bool transformColours = !colorTransform.isIdentity();
    const ColorTransformTables tables(colorTransform);
    const std::uint32_t sourceAlpha = source.transparent() ? 0 : 0xFF000000;
    const std::uint32_t forcedAlpha = dest.transparent() ? 0 : 0xFF000000;
    const double sw = source.width();
    const double sh = source.height();
    const Matrix& m = *inverse;
    for (int y = area.y; y < area.bottom(); ++y) {
        std::uint32_t* row = dest.data() + std::ptrdiff_t(y) * dest.width();
        const double cy = y + 0.5;
        for (int x = area.x; x < area.right(); ++x) {
            // Sampling at the centre means that under an identity matrix column 0 maps to u = 0.5
            // and so to source column 0.
            const double cx = x + 0.5;
            const double u = m.a * cx + m.c * cy + m.tx;
            const double v = m.b * cx + m.d * cy + m.ty;
            std::uint32_t p = 0;
            if (smoothing == Smoothing::Nearest) {
                // Written as a negated conjunction so that NaN coordinates are skipped too. With u
                // and v known to be non-negative, the int casts below round down.
                if (!(u >= 0 && v >= 0 && u < sw && v < sh))
                    continue;
                p = source.data()[std::ptrdiff_t(int(v)) * source.width() + int(u)] | sourceAlpha;
            } else {
                // One pixel of margin for the soft edge; beyond it everything is transparent.
                if (!(u >= -1 && v >= -1 && u < sw + 1 && v < sh + 1))
                    continue;
                p = sampleBilinear(source, u, v);
            }
            if (transformColours)
                p = tables.apply(p);
            row[x] = px::blendOver(row[x], p) | forcedAlpha;
        }
    }
    dest.touch();
}

} // namespace rt::pictures
