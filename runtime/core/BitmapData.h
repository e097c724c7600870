#pragma once

#include "runtime/core/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

/// A picture of 32-bit pixels, 0xAARRGGBB, not premultiplied; row by row from the top left.
/// The pixel operations and filters live with the drawing code; this is the storage.
class BitmapData {
public:
    /// Pictures larger than this many pixels are refused (a hostile file must not allocate gigabytes).
    static constexpr std::int64_t kMaxSide = 8192;
    static constexpr std::int64_t kMaxPixels = kMaxSide * kMaxSide;

    /// A picture `width` × `height` filled with `fill`; sizes below 1 become 1, above the cap
    /// are clamped (callers that decode outside data check `fits` first).
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fill = 0xFFFFFFFF);

    static bool fits(std::int64_t width, std::int64_t height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool transparent() const { return m_transparent; }
    Rectangle rect() const { return {0, 0, double(m_width), double(m_height)}; }

    /// The pixel at (x, y), or 0 outside the picture.
    std::uint32_t getPixel32(int x, int y) const {
        return inside(x, y) ? m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] : 0;
    }
    /// The colour without alpha.
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb) {
        if (!inside(x, y))
            return;
        m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] =
            m_transparent ? argb : (argb | 0xFF000000);
        ++m_version;
    }
    /// Sets the colour and keeps the pixel's alpha.
    void setPixel(int x, int y, std::uint32_t rgb) {
        setPixel32(x, y, (getPixel32(x, y) & 0xFF000000) | (rgb & 0xFFFFFF));
    }
    void fillRect(const Rectangle& r, std::uint32_t argb);
    std::shared_ptr<BitmapData> clone() const { return std::make_shared<BitmapData>(*this); }

    std::uint32_t* data() { return m_pixels.data(); }
    const std::uint32_t* data() const { return m_pixels.data(); }
    std::vector<std::uint32_t>& pixels() { return m_pixels; }
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }

    /// Increases whenever the pixels change through this class; drawing caches compare it.
    std::uint64_t version() const { return m_version; }
    void touch() { ++m_version; }

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    int m_width;
    int m_height;
    bool m_transparent;
    std::vector<std::uint32_t> m_pixels;
    std::uint64_t m_version = 0;
};

} // namespace rt
