#pragma once

#include "runtime/core/BitmapData.h"

#include <cstdint>
#include <vector>

namespace game {

/// Encodes pictures as baseline JPEG files at a quality from 1 to 100.
class JPGEncoder {
public:
    explicit JPGEncoder(int quality = 50);
    /// The bytes of a JPEG file of `picture`; empty (logged) when it could not be encoded.
    std::vector<std::uint8_t> encode(const rt::BitmapData& picture) const;

private:
    int m_quality;
};

} // namespace game
