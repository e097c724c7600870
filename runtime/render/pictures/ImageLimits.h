#pragma once

#include "runtime/core/BitmapData.h"

#include <cstdint>

namespace rt::pictures {

/// The longest side a BitmapData keeps: its constructor clamps each side to this, so a decoder must
/// refuse longer sides even when the pixel count would pass `BitmapData::fits`.
inline constexpr std::int64_t kMaxImageSide = 8192;
static_assert(kMaxImageSide * kMaxImageSide == BitmapData::kMaxPixels);

/// Whether a decoded picture of this size may be allocated.
inline bool imageSizeAllowed(std::int64_t width, std::int64_t height) {
    return BitmapData::fits(width, height) && width <= kMaxImageSide && height <= kMaxImageSide;
}

} // namespace rt::pictures
