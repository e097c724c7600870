/*
 * Paints a striped background pixel by pixel, then blends shaded discs into it, so the background
 * has to be complete first. Colours are packed 32-bit pixels, and the helpers that compute them
 * always write alpha 255. Disc centres are fractions of the sides and radii follow the shorter
 * side, which keeps the layout alike at different sizes. Nothing random is used.
 */
#include "tools/imagefilter/TestPicture.h"

#include "runtime/render/pictures/PixelMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace imagefilter {

namespace {

namespace px = rt::pictures::px;

// Hue 0..1 at full saturation and value.
std::uint32_t hue(double h) {
    // Dropping the whole part wraps the wheel, so 1.25 is the same hue as 0.25; the rest is
    // stretched over six sectors.
    h = (h - std::floor(h)) * 6;
    // The remainder catches a tiny negative hue, which can round to exactly 6 above and belongs to
    // sector 0.
    const int sector = int(h) % 6;
    const double f = h - std::floor(h);
    // In each sector one channel is full, one is zero and one rises or falls. Hue 0.25 becomes
    // 1.5: sector 1, up 128, down 127, so red 127, green 255, blue 0.
    const auto up = std::uint32_t(std::lround(255 * f));
    const auto down = 255 - up;
    switch (sector) {
    case 0:
        return px::pack(255, 255, up, 0);
    case 1:
        return px::pack(255, down, 255, 0);
    case 2:
        return px::pack(255, 0, 255, up);
    case 3:
        return px::pack(255, 0, down, 255);
    case 4:
        return px::pack(255, up, 0, 255);
    default:
        return px::pack(255, 255, 0, down);
    }
}

// A factor above 1 brightens, and the clamp keeps channels in range: 229 times 1.25 rounds to 286
// and becomes 255.
std::uint32_t shade(std::uint32_t p, double k) {
    const auto f = [k](std::uint32_t c) {
        return std::uint32_t(std::clamp(std::lround(c * k), 0L, 255L));
    };
    return px::pack(255, f(px::red(p)), f(px::green(p)), f(px::blue(p)));
}

// t runs from 0 for a to 1 for b. The difference is taken in double because an unsigned one would
// wrap where b is darker.
std::uint32_t mixPixels(std::uint32_t a, std::uint32_t b, double t) {
    const auto f = [t](std::uint32_t x, std::uint32_t y) {
        return std::uint32_t(std::lround(double(x) + (double(y) - double(x)) * t));
    };
    return px::pack(255, f(px::red(a), px::red(b)), f(px::green(a), px::green(b)),
                    f(px::blue(a), px::blue(b)));
}

// A disc with a soft one-pixel edge and a highlight towards its top left.
void disc(rt::BitmapData& b, double cx, double cy, double radius, std::uint32_t colour) {
    // The box is clipped to the picture, with a margin of two pixels for the soft edge and the
    // truncation to int.
    const int x0 = std::max(0, int(cx - radius - 2));
    const int x1 = std::min(b.width(), int(cx + radius + 2));
    const int y0 = std::max(0, int(cy - radius - 2));
    const int y1 = std::min(b.height(), int(cy + radius + 2));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Cover is 1 up to half a pixel inside the radius, 0.5 on it and 0 from half a pixel
            // outside.
            const double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
            if (cover <= 0)
                continue;
            const double hx = dx + radius * 0.35;
            const double hy = dy + radius * 0.35;
            // Light peaks at 1.25 at the highlight, is about 0.95 at the disc's centre and would
            // fall to about 0.35 at the far edge, where the clamp below holds it at 0.45.
            const double light = 1.25 - 0.6 * std::sqrt(hx * hx + hy * hy) / radius;
            const std::uint32_t inside = shade(colour, std::clamp(light, 0.45, 1.3));
            b.setPixel32(x, y, mixPixels(b.getPixel32(x, y), inside, cover));
        }
    }
}

} // namespace

rt::BitmapData drawTestPicture(int width, int height) {
    rt::BitmapData b(width, height, false, 0xFF000000);
    const int stripes = 8;
    for (int y = 0; y < height; ++y) {
        const int stripe = y * stripes / height;
        for (int x = 0; x < width; ++x) {
            const double t = double(x) / width;
            std::uint32_t p = 0;
            if (stripe == stripes - 1) {
                // A grey ramp across the bottom stripe, for thresholds and sketches.
                const auto g = std::uint32_t(t * 255);
                p = px::pack(255, g, g, g);
            } else if (stripe == 0 && x > width * 3 / 4) {
                // A chequer board of 8-pixel squares in the top right corner.
                p = ((x / 8 + y / 8) % 2 == 0) ? 0xFFF0F0F0u : 0xFF202020u;
            } else {
                // Hue runs along x; each stripe starts further round the wheel and darkens downwards.
                const double withinStripe = double(y % (height / stripes)) / double(height / stripes);
                p = shade(hue(t + stripe * 0.125), 1.0 - 0.45 * withinStripe);
            }
            b.setPixel32(x, y, p);
        }
    }
    // The radii below are in pixels for a shorter side of 768, so the first disc of a 1280 by 768
    // picture has radius 120 around (230.4, 230.4).
    const double s = std::min(width, height) / 768.0;
    const struct {
        double x, y, r;
        std::uint32_t colour;
    } discs[] = {
        {0.18, 0.30, 120, 0xFFE53935}, {0.42, 0.45, 150, 0xFF43A047}, {0.66, 0.30, 100, 0xFF1E88E5},
        {0.85, 0.55, 130, 0xFFFDD835}, {0.30, 0.70, 80, 0xFF8E24AA},  {0.55, 0.75, 60, 0xFFFFFFFF},
        {0.08, 0.80, 50, 0xFF00ACC1},
    };
    for (const auto& d : discs)
        disc(b, d.x * width, d.y * height, d.r * s, d.colour);
    b.touch();
    return b;
}

} // namespace imagefilter
