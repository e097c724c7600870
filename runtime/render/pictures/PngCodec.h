#pragma once

#include "runtime/core/BitmapData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rt::pictures {

/// zlib effort for PNG encoding: speed against size. On a 1280 × 768 picture, roughly: Fast
/// 50 ms, Default 90 ms (8 % larger than Smallest), Smallest 350 ms and more.
enum class PngCompression { Fast, Default, Smallest };

/// The bitmap as an 8-bit, non-interlaced PNG: RGBA for a transparent bitmap (straight alpha, as
/// PNG wants), RGB for an opaque one. Empty (and a log line) only if libpng fails.
[[nodiscard]] std::vector<std::uint8_t> encodePng(const BitmapData& bitmap,
                                                  PngCompression compression = PngCompression::Default);

/// Decodes a whole PNG held in memory: any colour type and bit depth, palettes, transparency
/// chunks and interlacing, reduced to 8 bits per channel (gamma is not applied). The result is
/// transparent when the file has an alpha channel or a transparency chunk. A file whose size does
/// not pass `imageSizeAllowed` is refused before any pixel memory is taken; a damaged, truncated
/// or non-PNG input gives nullopt and one log line.
[[nodiscard]] std::optional<BitmapData> decodePng(std::span<const std::uint8_t> bytes);

} // namespace rt::pictures
