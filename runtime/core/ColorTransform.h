#pragma once

#include <cstdint>

namespace rt {

/// Per-channel multiply then add, applied to colours as they are drawn. Offsets are in 0..255.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    /// `outer` applied after this one.
    ColorTransform concatenated(const ColorTransform& outer) const {
        ColorTransform r;
        r.redMultiplier = redMultiplier * outer.redMultiplier;
        r.greenMultiplier = greenMultiplier * outer.greenMultiplier;
        r.blueMultiplier = blueMultiplier * outer.blueMultiplier;
        r.alphaMultiplier = alphaMultiplier * outer.alphaMultiplier;
        r.redOffset = redOffset * outer.redMultiplier + outer.redOffset;
        r.greenOffset = greenOffset * outer.greenMultiplier + outer.greenOffset;
        r.blueOffset = blueOffset * outer.blueMultiplier + outer.blueOffset;
        r.alphaOffset = alphaOffset * outer.alphaMultiplier + outer.alphaOffset;
        return r;
    }
    /// A transform that paints everything in one colour (0xRRGGBB), keeping alpha.
    static ColorTransform tint(std::uint32_t rgb) {
        ColorTransform t;
        t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 0;
        t.redOffset = (rgb >> 16) & 0xFF;
        t.greenOffset = (rgb >> 8) & 0xFF;
        t.blueOffset = rgb & 0xFF;
        return t;
    }
    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

} // namespace rt
