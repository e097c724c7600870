#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace rt {

/// A 4 × 5 colour matrix, row by row (R, G, B, A), offsets in 0..255 in the fifth column.
struct ColorMatrixFilter {
    std::array<double, 20> matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    friend bool operator==(const ColorMatrixFilter&, const ColorMatrixFilter&) = default;
};

struct GlowFilter {
    std::uint32_t color = 0xFF0000;
    double alpha = 1;
    double blurX = 6;
    double blurY = 6;
    double strength = 2;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
    friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
};

struct BlurFilter {
    double blurX = 4;
    double blurY = 4;
    int quality = 1;
    friend bool operator==(const BlurFilter&, const BlurFilter&) = default;
};

struct DropShadowFilter {
    double distance = 4;
    double angle = 45;
    std::uint32_t color = 0;
    double alpha = 1;
    double blurX = 4;
    double blurY = 4;
    double strength = 1;
    friend bool operator==(const DropShadowFilter&, const DropShadowFilter&) = default;
};

/// Filters a display object is drawn through, in order.
using Filter = std::variant<ColorMatrixFilter, GlowFilter, BlurFilter, DropShadowFilter>;
using FilterList = std::vector<Filter>;

} // namespace rt
