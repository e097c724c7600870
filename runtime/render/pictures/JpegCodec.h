#pragma once

#include "runtime/core/BitmapData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rt::pictures {

/// The bitmap as a baseline JPEG at `quality` (clamped to 1..100). Quality 100 keeps full colour
/// resolution (4:4:4); lower qualities halve it both ways (4:2:0). JPEG has no alpha: the colour
/// of every pixel is written as it is stored, whatever its alpha. Empty (and a log line) only if
/// libjpeg fails.
[[nodiscard]] std::vector<std::uint8_t> encodeJpeg(const BitmapData& bitmap, int quality);

/// Decodes a whole JPEG held in memory (baseline or progressive; grey, YCbCr, RGB or CMYK) into an
/// opaque bitmap. A file whose size does not pass `imageSizeAllowed` is refused before any pixel
/// memory is taken; a damaged, truncated or non-JPEG input gives nullopt and one log line.
[[nodiscard]] std::optional<BitmapData> decodeJpeg(std::span<const std::uint8_t> bytes);

} // namespace rt::pictures
