#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Filters.h"
#include "runtime/core/Geometry.h"

namespace rt::pictures {

/// Filters `sourceRect` of `source` through a 4 × 5 colour matrix and writes the result at
/// `destPoint` of `dest` (which may be `source`). Each output channel is its matrix row applied to
/// the straight (not premultiplied) input (red, green, blue, alpha, 1), offsets in 0..255 units,
/// computed in single precision, then rounded to the nearest integer and clamped to 0..255.
/// Pixels outside either bitmap are skipped; an opaque `dest` keeps alpha 255.
void applyFilter(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                 const ColorMatrixFilter& filter);

} // namespace rt::pictures
