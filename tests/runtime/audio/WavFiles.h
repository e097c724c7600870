#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace rt::audio::test {

/// A fresh directory below the system's temporary directory, deleted with the object.
class TempDirectory {
public:
    TempDirectory() {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("rt-audio-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(std::string_view name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void putLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

/// The fields of a WAV header, to write good and broken files alike.
struct WavSpec {
    int channels = 1;
    int sampleRate = 22050;
    int bits = 16;
    int format = 1;
    /// Audio length, in frames.
    std::uint32_t frames = 22050;
    /// Block size written in the header (0: the right one).
    int blockAlign = 0;
    /// A chunk put between the format and the data chunks (an odd size tests the padding).
    std::string extraChunk;
    /// The data chunk claims this many bytes more than it holds.
    std::uint32_t dataOverclaim = 0;
};

/// The bytes of a WAV file with a quiet sine tone.
inline std::string wavBytes(const WavSpec& spec) {
    const int align = spec.blockAlign ? spec.blockAlign : spec.channels * spec.bits / 8;
    std::string data;
    const int bytesPerSample = spec.bits / 8;
    for (std::uint32_t f = 0; f < spec.frames; ++f) {
        const double s = spec.sampleRate > 0 ? 0.2 * std::sin(2 * M_PI * 440.0 * f / spec.sampleRate) : 0.0;
        const auto v = std::int32_t(s * 32767);
        const std::uint64_t raw = bytesPerSample == 1 ? std::uint64_t(v / 256 + 128)
                                  : bytesPerSample == 2
                                      ? std::uint64_t(std::uint16_t(v))
                                      : std::uint64_t(std::uint32_t(v)) << (8 * (bytesPerSample - 2));
        for (int c = 0; c < spec.channels; ++c)
            putLe(data, raw, bytesPerSample);
    }
    std::string fmt;
    putLe(fmt, std::uint32_t(spec.format), 2);
    putLe(fmt, std::uint32_t(spec.channels), 2);
    putLe(fmt, std::uint32_t(spec.sampleRate), 4);
    putLe(fmt, std::uint32_t(spec.sampleRate * align), 4);
    putLe(fmt, std::uint32_t(align), 2);
    putLe(fmt, std::uint32_t(spec.bits), 2);
    std::string body = "WAVE";
    body += "fmt ";
    putLe(body, std::uint32_t(fmt.size()), 4);
    body += fmt;
    if (!spec.extraChunk.empty()) {
        body += "LIST";
        putLe(body, std::uint32_t(spec.extraChunk.size()), 4);
        body += spec.extraChunk;
        if (spec.extraChunk.size() % 2)
            body.push_back('\0');
    }
    body += "data";
    putLe(body, std::uint32_t(data.size()) + spec.dataOverclaim, 4);
    body += data;
    std::string file = "RIFF";
    putLe(file, std::uint32_t(body.size()), 4);
    return file + body;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// Writes a mono 16-bit WAV of `ms` milliseconds and returns its path. At 8 kHz every whole
/// millisecond is a whole number of frames, so the length is exact.
inline std::string writeTone(const TempDirectory& dir, std::string_view name, double ms,
                             int sampleRate = 8000) {
    WavSpec spec;
    spec.sampleRate = sampleRate;
    spec.frames = std::uint32_t(std::lround(ms * sampleRate / 1000.0));
    const std::string path = dir.file(name);
    writeFile(path, wavBytes(spec));
    return path;
}

} // namespace rt::audio::test
