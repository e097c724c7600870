#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Geometry.h"

namespace rt::pictures {

/// How copied pixels meet the pixels already in the destination.
enum class AlphaMerge {
    Replace, ///< the copied pixel replaces the destination pixel, alpha included
    Blend,   ///< the copied pixel is drawn over the destination pixel (source-over)
};

/// Copies `sourceRect` of `source` to `destPoint` of `dest`, clipped to both bitmaps. `dest` may be
/// `source`, overlapping or not. An opaque `dest` keeps alpha 255.
void copyPixels(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                AlphaMerge merge = AlphaMerge::Replace);

/// The same, with each copied pixel's alpha multiplied by the alpha of `alphaSource` at the matching
/// spot: `alphaPoint` in `alphaSource` matches the top-left of `sourceRect`, and spots outside
/// `alphaSource` count as fully transparent.
void copyPixels(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                const BitmapData& alphaSource, Point alphaPoint, AlphaMerge merge = AlphaMerge::Replace);

} // namespace rt::pictures
