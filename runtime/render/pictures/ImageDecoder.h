#pragma once

#include "runtime/core/BitmapData.h"

#include <cstdint>
#include <optional>
#include <span>

namespace rt::pictures {

enum class ImageFormat { Unknown, Png, Jpeg };

/// The format the first bytes announce: the PNG signature or a JPEG start-of-image marker.
ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes);

/// Decodes a PNG or JPEG by its first bytes (whatever the file name claims), as `decodePng` and
/// `decodeJpeg` do. Anything else, and any failure, gives nullopt and one log line.
[[nodiscard]] std::optional<BitmapData> decodeImage(std::span<const std::uint8_t> bytes);

} // namespace rt::pictures
