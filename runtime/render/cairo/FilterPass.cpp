/*
 * Filters change an image surface in place, one after another, each working on the result of the
 * one before. `applyFilters` picks the routine by filter type: `runBlur` blurs the four channels,
 * `runGlow` blurs only the alpha and colours it for both glows and drop shadows, and a colour
 * matrix goes to `applyColorMatrix`. Blurs run on float planes read out through `Picture`, and the
 * results are rounded back to bytes at the end of each filter. `filterMargin` is called on the
 * same list to find the room the drawing needs, so its pass counts, widths and distances have to
 * agree with those used in `applyFilters`.
 */
#include "runtime/render/cairo/FilterPass.h"

#include "runtime/render/cairo/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <variant>
#include <vector>

namespace rt::render {

namespace {

constexpr double kMaxBlur = 255;
constexpr int kMaxPasses = 15;

// A quality of zero or less gives no passes: a blur then does nothing, while a glow keeps the
// unblurred edge of the alpha.
int passesOf(int quality) {
    return std::clamp(quality, 0, kMaxPasses);
}

// The limit applies before scaling, so the width in pixels can exceed it: a blur of 300 at scale 2
// gives 255 * 2 = 510. A mirrored object has a negative scale, hence the absolute value.
double boxWidth(double blur, double scale) {
    return std::clamp(blur, 0.0, kMaxBlur) * std::abs(scale);
}

/// One plane of floats, row by row.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    // No bounds check is made. `blurPlane` relies on this row-major layout: neighbours in a row
    // are 1 apart and neighbours in a column are `width` apart.
    float& at(int x, int y) { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    float at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

/// A box of `width` pixels (fractional edges weighted) run along `count` samples `stride` apart.
/// Samples beyond the ends count as `outside`.
void boxLine(float* data, int count, int stride, double width, float outside, std::vector<double>& prefix,
             std::vector<float>& line) {
    // The box is the centre sample, `r` whole samples on each side and one more on each side
    // weighted by `f`. A width of 4 gives r = 1 and f = 0.5, so the weights are 0.5, 1, 1, 1, 0.5
    // and add up to 4. The width must be at least 1, or `r` becomes negative.
    const int r = int(std::floor((width - 1) / 2));
    const double f = (width - 1 - 2.0 * r) / 2;
    // The furthest reads are r + 1 samples from the centre, so this padding keeps them inside
    // `line` at both ends.
    const int pad = r + 2;
    const int n = count + 2 * pad;
    line.resize(std::size_t(n));
    // Working from a padded copy lets the results overwrite `data` without disturbing the samples
    // still to be read.
    for (int i = 0; i < n; ++i) {
        const int k = i - pad;
        line[std::size_t(i)] = (k < 0 || k >= count) ? outside : data[std::ptrdiff_t(k) * stride];
    }
    // prefix[i] is the sum of the samples before i, so a difference of two entries gives the sum
    // of a whole run and the cost per sample does not grow with the box width. Doubles keep
    // rounding errors small in long lines.
    prefix.resize(std::size_t(n) + 1);
    prefix[0] = 0;
    for (int i = 0; i < n; ++i)
        prefix[std::size_t(i) + 1] = prefix[std::size_t(i)] + line[std::size_t(i)];
    for (int k = 0; k < count; ++k) {
        const int i = k + pad;
        double sum = prefix[std::size_t(i + r + 1)] - prefix[std::size_t(i - r)];
        sum += f * (double(line[std::size_t(i - r - 1)]) + double(line[std::size_t(i + r + 1)]));
        data[std::ptrdiff_t(k) * stride] = float(sum / width);
    }
}

// Repeated box passes come close to a Gaussian blur. The two scratch vectors are shared by all
// lines so that they need not be allocated again for each one.
void blurPlane(Plane& p, double widthX, double widthY, int passes, float outside) {
    std::vector<double> prefix;
    std::vector<float> line;
    for (int pass = 0; pass < passes; ++pass) {
        // A width of 1 would leave the samples as they are, and `boxLine` cannot take less, so
        // such an axis is skipped.
        if (widthX > 1) {
            for (int y = 0; y < p.height; ++y)
                boxLine(&p.at(0, y), p.width, 1, widthX, outside, prefix, line);
        }
        if (widthY > 1) {
            for (int x = 0; x < p.width; ++x)
                boxLine(&p.at(x, 0), p.height, p.width, widthY, outside, prefix, line);
        }
    }
}

/// The surface's pixels as four premultiplied planes (0..1): red, green, blue, alpha.
struct Picture {
    cairo_surface_t* surface;
    int width;
    int height;
    int stride;
    unsigned char* data;

    // The flush has to come before the pixels are read, so that drawing still pending in Cairo
    // reaches them.
    explicit Picture(cairo_surface_t* s)
        : surface(s), width(cairo_image_surface_get_width(s)), height(cairo_image_surface_get_height(s)),
          stride(cairo_image_surface_get_stride(s)), data(nullptr) {
        cairo_surface_flush(s);
        data = cairo_image_surface_get_data(s);
    }
    // Cairo must learn that the pixels were changed behind its back. Doing it here covers every
    // way out of the filter routines, and the surface must outlive this object.
    ~Picture() { cairo_surface_mark_dirty(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The stride is in bytes, so the row is found on the byte pointer before the cast to pixel
    // words.
    std::uint32_t& pixel(int x, int y) {
        return reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride)[x];
    }
    Plane channel(int shift) {
        Plane p{width, height, std::vector<float>(std::size_t(width) * std::size_t(height))};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.at(x, y) = float((pixel(x, y) >> shift) & 0xFF) / 255.0f;
        return p;
    }
};

// Values outside 0..1 are clamped, and halves round away from zero: 0.5 becomes 127.5 and then
// 128.
std::uint32_t toByte(float v) {
    return std::uint32_t(std::clamp(std::lround(double(v) * 255.0), 0L, 255L));
}

/// Premultiplied pixel from straight colour (0xRRGGBB) and alpha 0..1.
std::uint32_t colourPixel(std::uint32_t rgb, float alpha) {
    const std::uint32_t a = toByte(alpha);
    return premultiply((a << 24) | (rgb & 0xFFFFFF));
}

/// Source over destination, both premultiplied.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t inv = 255 - (src >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        // This divides by 255 with rounding and no division. With inv = 127 and d = 255, t is
        // 32513 and the result is 127.
        const std::uint32_t t = d * inv + 128;
        out |= std::min<std::uint32_t>(255, s + ((t + (t >> 8)) >> 8)) << shift;
    }
    return out;
}

/// Channel-wise sum of two premultiplied pixels.
std::uint32_t sum(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min<std::uint32_t>(255, ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) << shift;
    return out;
}

/// Every channel of a premultiplied pixel scaled by k (0..1).
std::uint32_t scaled(std::uint32_t p, float k) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= toByte(float((p >> shift) & 0xFF) / 255.0f * k) << shift;
    return out;
}

// Colour is blurred in premultiplied form, so transparent pixels add no colour of their own to the
// edges.
void runBlur(cairo_surface_t* s, const BlurFilter& f, double sx, double sy) {
    const int passes = passesOf(f.quality);
    const double wx = boxWidth(f.blurX, sx), wy = boxWidth(f.blurY, sy);
    if (passes == 0 || (wx <= 1 && wy <= 1))
        return;
    Picture pic(s);
    if (!pic.data)
        return;
    // The order follows the shifts: index 0 is blue, 1 green, 2 red and 3 alpha.
    Plane planes[4] = {pic.channel(0), pic.channel(8), pic.channel(16), pic.channel(24)};
    for (Plane& p : planes)
        blurPlane(p, wx, wy, passes, 0);
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const std::uint32_t a = toByte(planes[3].at(x, y));
            auto c = [&](int i) {
                // The planes are blurred and rounded separately, so colour is held to the alpha to
                // keep the pixel validly premultiplied.
                return std::min(a, toByte(planes[i].at(x, y)));
            };
            pic.pixel(x, y) = (a << 24) | (c(2) << 16) | (c(1) << 8) | c(0);
        }
    }
}

/// Glows and shadows: a blurred, coloured copy of the alpha, behind (outer) or inside (inner).
struct GlowSpec {
    std::uint32_t color = 0;
    double alpha = 1;
    double widthX = 0;
    double widthY = 0;
    double strength = 1;
    int passes = 1;
    bool inner = false;
    bool knockout = false;
    int shiftX = 0;
    int shiftY = 0;
};

void runGlow(cairo_surface_t* s, const GlowSpec& g) {
    Picture pic(s);
    if (!pic.data)
        return;
    const Plane alpha = pic.channel(24);
    // The glow gets its own copy because the untouched alpha is still needed below, when the
    // pixels are already being overwritten.
    Plane glow = alpha;
    // An inner glow comes inward from the edge, so it blurs the space around the object.
    // Everything beyond the picture counts as such space, hence 1 as the outside value here and in
    // the shifted lookup.
    if (g.inner) {
        for (float& v : glow.values)
            v = 1.0f - v;
    }
    blurPlane(glow, g.widthX, g.widthY, g.passes, g.inner ? 1.0f : 0.0f);
    const float strength = float(std::clamp(g.strength, 0.0, 255.0));
    const float glowAlpha = float(std::clamp(g.alpha, 0.0, 1.0));
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            // Reading at the position minus the shift moves the glow by plus the shift: with
            // shiftX = 3, pixel 10 takes the value at 7.
            const int gx = x - g.shiftX, gy = y - g.shiftY;
            float amount = (gx >= 0 && gy >= 0 && gx < pic.width && gy < pic.height)
                               ? glow.at(gx, gy)
                               : (g.inner ? 1.0f : 0.0f);
            // Strength saturates before alpha is applied, so alpha stays the upper limit: 0.4 at
            // strength 5 and alpha 0.5 gives 1 * 0.5 = 0.5.
            amount = std::min(1.0f, amount * strength) * glowAlpha;
            std::uint32_t& p = pic.pixel(x, y);
            const float objectAlpha = alpha.at(x, y);
            if (g.inner) {
                // Glow atop the object: it shows only where the object is.
                const std::uint32_t inside = colourPixel(g.color, amount * objectAlpha);
                // The glow is already weighted by the object's alpha and the object by what the
                // glow leaves over, so the sum keeps the object's alpha apart from rounding.
                p = g.knockout ? inside : sum(inside, scaled(p, 1.0f - amount));
            } else {
                const std::uint32_t outside = colourPixel(g.color, amount);
                // Knockout drops the object and keeps the glow only where the object was not
                // opaque; otherwise the object is laid over its glow.
                p = g.knockout ? scaled(outside, 1.0f - objectAlpha) : over(p, outside);
            }
        }
    }
}

} // namespace

FilterMargin filterMargin(const FilterList& filters, double sx, double sy) {
    FilterMargin m;
    for (const Filter& filter : filters) {
        std::visit(
            [&](const auto& f) {
                using T = std::decay_t<decltype(f)>;
                if constexpr (std::is_same_v<T, BlurFilter>) {
                    // One pass spreads about half the box width to each side and passes add up:
                    // width 4 with quality 3 gives 3 * 4 / 2 = 6, which ends as 7 after the
                    // rounding below. Margins of successive filters add up as well, since each
                    // spreads the output of the last.
                    m.x += passesOf(f.quality) * boxWidth(f.blurX, sx) / 2;
                    m.y += passesOf(f.quality) * boxWidth(f.blurY, sy) / 2;
                } else if constexpr (std::is_same_v<T, GlowFilter>) {
                    // An inner glow paints only inside the object and needs no room.
                    if (!f.inner) {
                        m.x += passesOf(f.quality) * boxWidth(f.blurX, sx) / 2;
                        m.y += passesOf(f.quality) * boxWidth(f.blurY, sy) / 2;
                    }
                } else if constexpr (std::is_same_v<T, DropShadowFilter>) {
                    const double rad = f.angle * std::numbers::pi / 180;
                    // Shadows are blurred in a single pass whatever their quality. The margin is
                    // the same on both sides, so only the size of the offset counts, not its
                    // direction.
                    m.x += boxWidth(f.blurX, sx) / 2 + std::abs(f.distance * std::cos(rad) * sx);
                    m.y += boxWidth(f.blurY, sy) / 2 + std::abs(f.distance * std::sin(rad) * sy);
                }
            },
            filter);
    }
    // One spare pixel is added after rounding up, but a margin of zero stays zero.
    m.x = std::ceil(m.x) + (m.x > 0 ? 1 : 0);
    m.y = std::ceil(m.y) + (m.y > 0 ? 1 : 0);
    return m;
}

void applyFilters(cairo_surface_t* image, const FilterList& filters, double sx, double sy) {
    for (const Filter& filter : filters) {
        std::visit(
            [&](const auto& f) {
                using T = std::decay_t<decltype(f)>;
                if constexpr (std::is_same_v<T, ColorMatrixFilter>) {
                    applyColorMatrix(image, f);
                } else if constexpr (std::is_same_v<T, BlurFilter>) {
                    runBlur(image, f, sx, sy);
                } else if constexpr (std::is_same_v<T, GlowFilter>) {
                    // The return leaves only the visitor, so the filters that follow still run.
                    if (f.strength <= 0 || f.alpha <= 0)
                        return;
                    runGlow(image, GlowSpec{f.color, f.alpha, boxWidth(f.blurX, sx), boxWidth(f.blurY, sy),
                                            f.strength, passesOf(f.quality), f.inner, f.knockout, 0, 0});
                } else if constexpr (std::is_same_v<T, DropShadowFilter>) {
                    if (f.strength <= 0 || f.alpha <= 0)
                        return;
                    const double rad = f.angle * std::numbers::pi / 180;
                    // The offset is rounded to whole pixels because `runGlow` looks up the glow by
                    // integer position.
                    runGlow(image, GlowSpec{f.color, f.alpha, boxWidth(f.blurX, sx), boxWidth(f.blurY, sy),
                                            f.strength, 1, false, false,
                                            int(std::lround(f.distance * std::cos(rad) * sx)),
                                            int(std::lround(f.distance * std::sin(rad) * sy))});
                }
            },
            filter);
    }
}

} // namespace rt::render
