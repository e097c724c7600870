#pragma once

#include <cstdint>

// Small inline helpers for the pixel loops of this module. Pixels are 0xAARRGGBB with straight
// (not premultiplied) alpha.
namespace rt::pictures::px {

constexpr std::uint32_t alpha(std::uint32_t p) {
    return p >> 24;
}
constexpr std::uint32_t red(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
constexpr std::uint32_t green(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
constexpr std::uint32_t blue(std::uint32_t p) {
    return p & 0xFF;
}

constexpr std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

/// Rounds to the nearest integer and clamps into 0..255; NaN becomes 0. Written with plain
/// comparisons so loops that use it vectorise.
inline int clampRound(float v) {
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return int(v + 0.5f);
}

/// Same for doubles.
inline int clampRound(double v) {
    v = v > 0.0 ? v : 0.0;
    v = v < 255.0 ? v : 255.0;
    return int(v + 0.5);
}

/// v / 255 rounded to the nearest integer, exact for v in 0..65535.
constexpr std::uint32_t div255(std::uint32_t v) {
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

/// `src` drawn over `dst` (source-over) in straight alpha, rounded to the nearest integer.
constexpr std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t sa = alpha(src);
    if (sa == 255)
        return src;
    if (sa == 0)
        return dst;
    // Everything below is scaled by 255 so only one rounding division remains per channel.
    const std::uint32_t dstWeight = alpha(dst) * (255 - sa); // dst alpha × (1 − src alpha), × 255
    const std::uint32_t srcWeight = sa * 255;
    const std::uint32_t total = srcWeight + dstWeight; // out alpha × 255, never 0 here
    const auto mix = [&](std::uint32_t s, std::uint32_t d) {
        return (s * srcWeight + d * dstWeight + total / 2) / total;
    };
    return pack(div255(total), mix(red(src), red(dst)), mix(green(src), green(dst)),
                mix(blue(src), blue(dst)));
}

} // namespace rt::pictures::px
