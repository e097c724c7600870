#pragma once

#include "tests/support/LogCapture.h"

// Helpers shared by the picture tests.

#include "runtime/core/BitmapData.h"
#include "runtime/core/Log.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rt::pictures::testing {

/// A bitmap with the given pixels, row by row.
inline BitmapData bitmapOf(int width, int height, const std::vector<std::uint32_t>& pixels,
                           bool transparent = true) {
    BitmapData b(width, height, transparent, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel32(x, y, pixels[std::size_t(y * width + x)]);
    return b;
}

inline std::vector<std::uint32_t> pixelsOf(const BitmapData& b) {
    return b.pixels();
}

/// An opaque grey pixel.
constexpr std::uint32_t grey(std::uint32_t v) {
    return 0xFF000000u | (v << 16) | (v << 8) | v;
}

/// Pixels of every kind: random colours and alphas (including alpha 0 with a colour).
inline BitmapData randomPicture(int width, int height, std::uint32_t seed, bool transparent = true) {
    BitmapData b(width, height, transparent, 0);
    std::mt19937 random(seed);
    for (auto& p : b.pixels())
        p = transparent ? std::uint32_t(random()) : (std::uint32_t(random()) | 0xFF000000u);
    return b;
}

/// A smooth opaque picture, the kind JPEG is made for.
inline BitmapData smoothPicture(int width, int height) {
    BitmapData b(width, height, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto r = std::uint32_t(x * 255 / (width - 1));
            const auto g = std::uint32_t(y * 255 / (height - 1));
            const auto bl = std::uint32_t((x + y) * 255 / (width + height - 2));
            b.setPixel32(x, y, 0xFF000000u | (r << 16) | (g << 8) | bl);
        }
    }
    return b;
}

using LogCapture = rt::testing::LogCapture;

/// CRC-32 as PNG chunks use it.
inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline void putBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    bytes[at] = std::uint8_t(v >> 24);
    bytes[at + 1] = std::uint8_t(v >> 16);
    bytes[at + 2] = std::uint8_t(v >> 8);
    bytes[at + 3] = std::uint8_t(v);
}

inline std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
}

/// Recomputes the CRC of every whole chunk of a PNG, so a changed file still passes libpng's CRC
/// checks and reaches the parts behind them.
inline void fixPngCrcs(std::vector<std::uint8_t>& bytes) {
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = bigEndian32(bytes, at);
        if (length > bytes.size() - at - 12)
            return;
        putBigEndian32(bytes, at + 8 + length, crc32(bytes.data() + at + 4, length + 4));
        at += 12 + length;
    }
}

} // namespace rt::pictures::testing
