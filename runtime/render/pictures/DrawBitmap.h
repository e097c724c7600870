#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/ColorTransform.h"
#include "runtime/core/Geometry.h"

#include <optional>

namespace rt::pictures {

/// How a transformed bitmap is sampled.
enum class Smoothing {
    Nearest,  ///< the source pixel under each destination pixel's centre: hard, blocky edges
    Bilinear, ///< the four nearest source pixels weighed (premultiplied), soft edges
};

/// Draws `source` onto `dest` through `matrix` (source pixel coordinates to destination pixel
/// coordinates), its colours passed through `colorTransform`, over the existing pixels
/// (source-over), limited to `clipRect` in destination coordinates when given. A matrix that cannot
/// be inverted draws nothing. `dest` may be `source`.
void drawBitmap(BitmapData& dest, const BitmapData& source, const Matrix& matrix = {},
                const ColorTransform& colorTransform = {}, Smoothing smoothing = Smoothing::Nearest,
                std::optional<Rectangle> clipRect = std::nullopt);

} // namespace rt::pictures
