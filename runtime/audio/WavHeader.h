#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace rt {

/// The sample layout and size of a WAV file's audio, as its header states it.
struct WavFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    /// Bytes of audio present in the file (a data chunk that claims more than the file holds
    /// is cut to what is there).
    std::uint64_t dataBytes = 0;

    /// How long one play of the whole sound lasts.
    double lengthMs() const;
};

/// Reads the header of a RIFF/WAVE file without reading its audio.
class WavHeader {
public:
    /// Sound files larger than this are refused (a broken file must not fill memory).
    static constexpr std::uint64_t kMaxFileBytes = 64u * 1024u * 1024u;
    /// Chunks looked at before the audio; real files have a handful.
    static constexpr int kMaxChunks = 256;

    struct Result {
        std::optional<WavFormat> format;
        /// Why there is no format: "no such file", "not a WAVE file", ...
        std::string error;
    };

    /// The format of the file at `path`; PCM (8 to 32 bits), 32-bit float and their extensible
    /// forms are accepted, anything else gives an error.
    static Result read(const std::string& path);
    /// The same for a file's bytes already open as `in`, `size` bytes long.
    static Result read(std::istream& in, std::uint64_t size);
};

} // namespace rt
