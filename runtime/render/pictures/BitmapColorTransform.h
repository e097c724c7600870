#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/ColorTransform.h"
#include "runtime/core/Geometry.h"

namespace rt::pictures {

/// Applies `transform` to the pixels of `rect` (clipped to the bitmap). An opaque bitmap keeps alpha 255.
void colorTransform(BitmapData& bitmap, const Rectangle& rect, const ColorTransform& transform);

} // namespace rt::pictures
