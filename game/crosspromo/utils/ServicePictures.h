#pragma once

#include "runtime/net/PictureLoader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace rt {
class BitmapData;
}

namespace game::crosspromo {

/// Pictures of other games come from the service and from the cache on disk: only PNG and
/// JPEG files are decoded, of at most kMaxPictureBytes and kMaxPictureSide pixels a side. The
/// size is read from the file's header before any pixel memory is taken.
inline constexpr std::size_t kMaxPictureBytes = 2 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 2048;

struct PictureSize {
    int width = 0;
    int height = 0;
};

/// The size a PNG or JPEG file announces in its header; none for anything else.
std::optional<PictureSize> announcedPictureSize(std::span<const std::uint8_t> bytes);

/// The picture, or null (logged) when the bytes are not an allowed PNG or JPEG.
std::shared_ptr<rt::BitmapData> decodeServicePicture(std::span<const std::uint8_t> bytes);

/// A picture loader that decodes with `decodeServicePicture` and takes at most kMaxPictureBytes.
std::shared_ptr<rt::net::PictureLoader> makeServicePictureLoader();

} // namespace game::crosspromo
