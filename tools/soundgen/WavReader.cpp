/*
 * Decodes WAV bytes into interleaved 16-bit samples. After checking the outer header it walks the
 * chunks: the format chunk fixes the channel count, the data chunk is then unpacked by it and ends
 * the walk, and others are stepped over. Reading from disk only adds a size limit and the path in
 * front of messages.
 */
#include "tools/soundgen/WavReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace rt::soundgen {
namespace {

constexpr std::uintmax_t kMaxBytes = 64U << 20U;

// WAV numbers are little-endian: bytes 0x44 0xAC give 0xAC44, or 44100. These helpers do not check
// bounds, so callers must first make sure the bytes exist.
std::uint32_t get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8U);
}

std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
    return get16(b, at) | (get16(b, at + 2) << 16U);
}

bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

WavReadResult failure(std::string message) {
    return {std::nullopt, std::move(message)};
}

} // namespace

// An index outside the channels gives an empty vector. Otherwise it starts at `index` and strides
// by the channel count, so channel 1 of a stereo file takes samples 1, 3, 5 and so on.
std::vector<double> WavData::channel(int index) const {
    std::vector<double> out;
    if (index < 0 || index >= channels) {
        return out;
    }
    out.reserve(frames());
    for (auto i = static_cast<std::size_t>(index); i < samples.size();
         i += static_cast<std::size_t>(channels)) {
        out.push_back(samples[i] / 32768.0);
    }
    return out;
}

WavReadResult WavReader::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
        return failure("not a RIFF/WAVE file");
    }
    // The RIFF size leaves out its own tag and size field, hence the 8. Both truncated files and
    // files with extra bytes at the end are refused.
    if (get32(bytes, 4) != bytes.size() - 8) {
        return failure("the RIFF size does not match the file size");
    }
    std::optional<WavData> wav;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = get32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees that `body` is within the file, so this subtraction cannot
        // wrap.
        if (size > bytes.size() - body) {
            return failure("a chunk runs past the end of the file");
        }
        if (tagIs(bytes, at, "fmt ")) {
            // The fields read below fill 16 bytes; anything after them in a longer chunk is
            // ignored.
            if (size < 16) {
                return failure("the format chunk is too short");
            }
            const auto format = get16(bytes, body);
            const auto channels = get16(bytes, body + 2);
            const auto rate = get32(bytes, body + 4);
            const auto byteRate = get32(bytes, body + 8);
            const auto blockAlign = get16(bytes, body + 12);
            const auto bits = get16(bytes, body + 14);
            if (format != 1 || bits != 16) {
                return failure("only 16-bit PCM is supported");
            }
            // For stereo at 44100 Hz, the block must be 4 bytes and the byte rate 176400. Refusing
            // zero channels also protects the remainder taken for the data chunk.
            if (channels < 1 || channels > 8 || rate == 0 || blockAlign != channels * 2 ||
                byteRate != rate * blockAlign) {
                return failure("inconsistent format chunk");
            }
            wav = WavData{static_cast<int>(rate), static_cast<int>(channels), {}};
            haveFormat = true;
        } else if (tagIs(bytes, at, "data")) {
            if (!haveFormat) {
                return failure("the data chunk comes before the format chunk");
            }
            if (size % (2U * static_cast<std::uint32_t>(wav->channels)) != 0) {
                return failure("the data chunk does not hold whole frames");
            }
            wav->samples.resize(size / 2);
            for (std::size_t i = 0; i < wav->samples.size(); ++i) {
                // `get16` yields 0..65535; the cast restores the sign, so 0xFFFF becomes -1.
                wav->samples[i] = static_cast<std::int16_t>(get16(bytes, body + 2 * i));
            }
            return {std::move(wav), {}};
        }
        at = body + size + (size & 1U); // chunks are padded to even sizes
    }
    return failure(haveFormat ? "no data chunk" : "no format chunk");
}

WavReadResult WavReader::read(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return failure(path.string() + ": cannot read: " + ec.message());
    }
    // Checked before loading, so an oversized file never fills memory.
    if (size > kMaxBytes) {
        return failure(path.string() + ": larger than 64 MiB");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto result = decode(bytes);
    if (!result.wav) {
        result.error = path.string() + ": " + result.error;
    }
    return result;
}

} // namespace rt::soundgen
