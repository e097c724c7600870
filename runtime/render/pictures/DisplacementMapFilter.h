#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Geometry.h"
#include "runtime/render/pictures/Channel.h"

#include <cstdint>
#include <memory>

namespace rt::pictures {

/// What a pixel shows when its displaced position falls outside the picture.
enum class DisplacementMode {
    Wrap,   ///< the position wraps around to the other side
    Clamp,  ///< the nearest edge pixel
    Ignore, ///< the undisplaced pixel
    Color,  ///< `color` with `alpha`
};

/// Moves pixels by amounts read from a map: the pixel at (x, y) shows the source pixel at
/// (x + (cX − 128) · scaleX / 256, y + (cY − 128) · scaleY / 256), where cX and cY are the chosen
/// channels of the map pixel under (x, y), rounded to the nearest pixel (halves upward). Where the
/// map does not reach, pixels are not moved.
struct DisplacementMapFilter {
    std::shared_ptr<const BitmapData> mapBitmap;
    /// Where the map's top-left corner sits, relative to the top-left of the filtered rectangle.
    Point mapPoint;
    Channel componentX = Channel::Red;
    Channel componentY = Channel::Red;
    double scaleX = 0;
    double scaleY = 0;
    DisplacementMode mode = DisplacementMode::Wrap;
    /// 0xRRGGBB and opacity 0..1 for `DisplacementMode::Color`.
    std::uint32_t color = 0;
    double alpha = 0;
};

/// Filters `sourceRect` of `source` and writes it at `destPoint` of `dest` (which may be `source`).
/// "The picture" for the mode is `sourceRect` clipped to `source`. Pixels are copied whole, with
/// no interpolation. Without a map the pixels are copied unchanged.
void applyFilter(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                 const DisplacementMapFilter& filter);

} // namespace rt::pictures
