/*
 * Overwrites the bitmap with values from one seeded random sequence: the entry point puts the
 * bounds in order and picks the grey or colour loop, which draws a row of values and packs them
 * into pixels. Pixels share the sequence, so changing how many values one takes shifts all later
 * ones.
 */
#include "runtime/render/pictures/Noise.h"

#include "runtime/render/pictures/ParkMillerRandom.h"
#include "runtime/render/pictures/PixelMath.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rt::pictures {

namespace {

// Values are drawn a row at a time into a buffer, in the order the pixels use them.
template <bool Grey>
void fill(BitmapData& bitmap, ParkMillerRandom& random, std::uint32_t low, std::uint32_t range,
          ChannelSet channels) {
    const bool wantR = !Grey && channels.has(Channel::Red);
    const bool wantG = !Grey && channels.has(Channel::Green);
    const bool wantB = !Grey && channels.has(Channel::Blue);
    const bool wantA = channels.has(Channel::Alpha);
    // Must equal the number of value(v) calls per pixel below, or the cursor drifts from the
    // buffer: grey with alpha takes 2, red with blue takes 2.
    const int perPixel = (Grey ? 1 : int(wantR) + int(wantG) + int(wantB)) + int(wantA);
    // On an opaque bitmap an alpha value is still drawn, then overridden by this mask, so the
    // colours match those of a transparent one.
    const std::uint32_t forcedAlpha = bitmap.transparent() ? 0 : 0xFF000000;
    const int width = bitmap.width();
    std::vector<std::uint32_t> values(std::size_t(width) * std::size_t(perPixel));
    const auto value = [&](const std::uint32_t*& v) {
        // With low 10 and range 11, a draw of 2³⁰ gives 10 + 5 = 15.
        return low + ParkMillerRandom::scale(*v++, range);
    };
    for (int y = 0; y < bitmap.height(); ++y) {
        random.fill(values.data(), values.size());
        const std::uint32_t* v = values.data();
        std::uint32_t* out = bitmap.data() + std::ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x) {
            std::uint32_t r = 0;
            std::uint32_t g = 0;
            std::uint32_t b = 0;
            if constexpr (Grey) {
                r = g = b = value(v);
            } else {
                if (wantR)
                    r = value(v);
                if (wantG)
                    g = value(v);
                if (wantB)
                    b = value(v);
            }
            const std::uint32_t a = wantA ? value(v) : 255;
            out[x] = px::pack(a, r, g, b) | forcedAlpha;
        }
    }
}

} // namespace

void noise(BitmapData& bitmap, const NoiseOptions& options) {
    int low = std::clamp(options.low, 0, 255);
    int high = std::clamp(options.high, 0, 255);
    if (low > high)
        std::swap(low, high);
    ParkMillerRandom random(options.randomSeed);
    // The + 1 makes high reachable, since scale stops at range - 1; equal bounds give range 1, a
    // constant.
    const auto range = std::uint32_t(high - low + 1);
    if (options.grayScale)
        fill<true>(bitmap, random, std::uint32_t(low), range, options.channels);
    else
        fill<false>(bitmap, random, std::uint32_t(low), range, options.channels);
    bitmap.touch();
}

} // namespace rt::pictures
