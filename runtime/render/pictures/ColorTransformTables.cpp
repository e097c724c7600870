/*
 * Precomputes what a colour transform does to every possible channel value, so that the per-pixel
 * work is only look-ups.
 */
#include "runtime/render/pictures/ColorTransformTables.h"

#include "runtime/render/pictures/PixelMath.h"

namespace rt::pictures {

namespace {

// With multiplier 0.5 and offset 10, entry 200 is 110; with multiplier 2 and offset 0 it is 400,
// clamped to 255.
std::array<std::uint8_t, 256> table(double multiplier, double offset) {
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v)
        t[std::size_t(v)] = std::uint8_t(px::clampRound(v * multiplier + offset));
    return t;
}

} // namespace

ColorTransformTables::ColorTransformTables(const ColorTransform& transform)
    : m_red(table(transform.redMultiplier, transform.redOffset)),
      m_green(table(transform.greenMultiplier, transform.greenOffset)),
      m_blue(table(transform.blueMultiplier, transform.blueOffset)),
      m_alpha(table(transform.alphaMultiplier, transform.alphaOffset)) {}

} // namespace rt::pictures
