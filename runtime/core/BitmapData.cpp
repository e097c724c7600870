/*
 * Allocates a picture's pixels and fills rectangles in them. For an opaque picture both force the
 * alpha byte to FF, so 0x00123456 is stored as 0xFF123456.
 */
#include "runtime/core/BitmapData.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
int clampSize(int v) {
    return std::clamp(v, 1, int(BitmapData::kMaxSide));
}
} // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fill)
    : m_width(clampSize(width)), m_height(clampSize(height)), m_transparent(transparent),
      m_pixels(std::size_t(m_width) * std::size_t(m_height), transparent ? fill : (fill | 0xFF000000)) {}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    // Edges round outwards, so partly covered pixels are filled whole: x from 1.5 to 3.2 fills
    // columns 1 to 3.
    const int x0 = std::max(0, int(std::floor(r.x)));
    const int y0 = std::max(0, int(std::floor(r.y)));
    const int x1 = std::min(m_width, int(std::ceil(r.right())));
    const int y1 = std::min(m_height, int(std::ceil(r.bottom())));
    if (!m_transparent)
        argb |= 0xFF000000;
    for (int y = y0; y < y1; ++y) {
        std::fill_n(m_pixels.begin() + std::ptrdiff_t(y) * m_width + x0, std::max(0, x1 - x0), argb);
    }
    touch();
}

} // namespace rt
