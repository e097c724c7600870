#pragma once

#include "runtime/core/ColorTransform.h"

#include <array>
#include <cstdint>

namespace rt::pictures {

/// A colour transform turned into four 256-entry tables (one per channel), so applying it costs
/// four look-ups per pixel. Each entry is `value × multiplier + offset` rounded to the nearest
/// integer and clamped to 0..255, on straight (not premultiplied) values.
class ColorTransformTables {
public:
    explicit ColorTransformTables(const ColorTransform& transform);

    std::uint32_t apply(std::uint32_t p) const {
        return (std::uint32_t(m_alpha[p >> 24]) << 24) | (std::uint32_t(m_red[(p >> 16) & 0xFF]) << 16) |
               (std::uint32_t(m_green[(p >> 8) & 0xFF]) << 8) | std::uint32_t(m_blue[p & 0xFF]);
    }

private:
    std::array<std::uint8_t, 256> m_red{};
    std::array<std::uint8_t, 256> m_green{};
    std::array<std::uint8_t, 256> m_blue{};
    std::array<std::uint8_t, 256> m_alpha{};
};

} // namespace rt::pictures
