#pragma once

#include <cstddef>
#include <vector>

namespace rt::soundgen {

/// Planar float samples, nominally in [-1, 1]: one vector per channel, all the same length.
struct AudioBuffer {
    int sampleRate = 44100;
    std::vector<std::vector<float>> channels;

    /// Frames per channel (0 when there is no channel).
    [[nodiscard]] std::size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

} // namespace rt::soundgen
