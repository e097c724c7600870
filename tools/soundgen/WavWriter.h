#pragma once

#include "tools/soundgen/AudioBuffer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rt::soundgen {

/// Whether a write worked, and why not.
struct WriteResult {
    bool ok = false;
    std::string error;
};

/// Writes canonical RIFF/WAVE files: 16-bit PCM, interleaved, little-endian.
class WavWriter {
public:
    /// The whole file as bytes. Samples are rounded to 16 bits and clamped to [-1, 1]; channels
    /// longer than the shortest are cut to it.
    static std::vector<std::uint8_t> encode(const AudioBuffer& audio);

    /// Writes `encode(audio)` to `path` through a temporary file beside it that is flushed and
    /// renamed over the target, so a crash never leaves a half-written sound behind.
    static WriteResult write(const std::filesystem::path& path, const AudioBuffer& audio);
};

} // namespace rt::soundgen
