#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rt::soundgen {

/// The contents of a 16-bit PCM WAV file.
struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; ///< interleaved

    [[nodiscard]] std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    /// One channel's samples scaled to [-1, 1).
    [[nodiscard]] std::vector<double> channel(int index) const;
};

/// A read WAV file, or why it could not be read.
struct WavReadResult {
    std::optional<WavData> wav;
    std::string error;
};

/// Reads RIFF/WAVE files of 16-bit PCM (what `WavWriter` writes), skipping chunks it does
/// not need. Files above 64 MiB are refused.
class WavReader {
public:
    /// Reads a file.
    static WavReadResult read(const std::filesystem::path& path);
    /// Decodes bytes; every size in the header is checked against what is really there.
    static WavReadResult decode(std::span<const std::uint8_t> bytes);
};

} // namespace rt::soundgen
