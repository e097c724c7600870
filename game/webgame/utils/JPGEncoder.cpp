/*
 * Holds a JPEG quality, clamped to 1..100 at construction, and hands it with each picture to the
 * runtime's codec.
 */
#include "game/webgame/utils/JPGEncoder.h"

#include "runtime/render/pictures/JpegCodec.h"

#include <algorithm>

namespace game {

JPGEncoder::JPGEncoder(int quality) : m_quality(std::clamp(quality, 1, 100)) {}

std::vector<std::uint8_t> JPGEncoder::encode(const rt::BitmapData& picture) const {
    return rt::pictures::encodeJpeg(picture, m_quality);
}

} // namespace game
