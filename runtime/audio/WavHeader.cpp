/*
 * Works out a WAV file's sample layout and audio size by walking its chunk list, without loading
 * the samples. The path overload checks the file on disk and hands an open stream to the other
 * overload, which checks the RIFF tags and then steps from chunk header to chunk header until it
 * meets the audio. The format chunk must come before the data chunk, because the audio size is
 * checked against the block size it gives. A failure comes back as a text with an empty format.
 */
#include "runtime/audio/WavHeader.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace rt {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Put together byte by byte, so neither the machine's byte order nor alignment matters: 44 AC 00
// 00 gives 44100.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// The array size of 5 is four characters and the terminator, so a literal of another length does
// not compile.
bool is(const unsigned char* p, const char (&tag)[5]) {
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

WavHeader::Result failure(std::string why) {
    return {std::nullopt, std::move(why)};
}

/// Checks a "fmt " chunk body and fills the format fields; an error text or empty.
std::string readFormat(const unsigned char* body, std::uint32_t size, WavFormat& format) {
    if (size < 16)
        return "format chunk too short";
    std::uint16_t encoding = le16(body);
    format.channels = le16(body + 2);
    format.sampleRate = int(le32(body + 4) & 0x7FFFFFFF);
    format.blockAlign = le16(body + 12);
    format.bitsPerSample = le16(body + 14);
    if (encoding == kFormatExtensible) {
        if (size < 40)
            return "extensible format chunk too short";
        encoding = le16(body + 24); // the sub-format GUID begins with the plain format code
    }
    if (encoding != kFormatPcm && encoding != kFormatFloat)
        return "unsupported encoding " + std::to_string(encoding);
    if (format.channels < 1 || format.channels > 8)
        return "bad channel count " + std::to_string(format.channels);
    if (format.sampleRate < 1000 || format.sampleRate > 384000)
        return "bad sample rate " + std::to_string(format.sampleRate);
    const bool pcmBits = encoding == kFormatPcm && (format.bitsPerSample == 8 || format.bitsPerSample == 16 ||
                                                    format.bitsPerSample == 24 || format.bitsPerSample == 32);
    const bool floatBits = encoding == kFormatFloat && format.bitsPerSample == 32;
    if (!pcmBits && !floatBits)
        return "unsupported sample size " + std::to_string(format.bitsPerSample);
    // 16-bit stereo, for example, must have blocks of 2 * 16 / 8 = 4 bytes.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8)
        return "bad block size " + std::to_string(format.blockAlign);
    return {};
}

} // namespace

double WavFormat::lengthMs() const {
    if (blockAlign <= 0 || sampleRate <= 0)
        return 0;
    // Integer division drops an unfinished last block: 176402 bytes in blocks of 4 at 44100 Hz are
    // 44100 frames, so 1000 ms.
    const auto frames = dataBytes / std::uint64_t(blockAlign);
    return double(frames) * 1000.0 / double(sampleRate);
}

WavHeader::Result WavHeader::read(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return failure("no such file");
    if (!std::filesystem::is_regular_file(status))
        return failure("not a regular file");
    const std::uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (ec)
        return failure("cannot read its size: " + ec.message());

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return failure("cannot open it");
    return read(in, fileSize);
}

WavHeader::Result WavHeader::read(std::istream& in, std::uint64_t fileSize) {
    if (fileSize > kMaxFileBytes)
        return failure("larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB");
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()))
        return failure("not a WAVE file (too short)");
    if (!is(riff.data(), "RIFF") || !is(riff.data() + 8, "WAVE"))
        return failure("not a WAVE file");

    std::optional<WavFormat> format;
    std::uint64_t offset = riff.size();
    // Goes on only while a whole 8-byte chunk header still fits in the file.
    for (int chunks = 0; offset + 8 <= fileSize; ++chunks) {
        if (chunks == kMaxChunks)
            return failure("more than " + std::to_string(kMaxChunks) + " chunks before its audio");
        std::array<unsigned char, 8> header{};
        // Offsets count from the start of the stream, so the file's first byte must be at position
        // 0.
        in.seekg(std::streamoff(offset));
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
            break;
        const std::uint32_t size = le32(header.data() + 4);
        const std::uint64_t body = offset + 8;
        if (is(header.data(), "fmt ")) {
            std::array<unsigned char, 40> bytes{};
            // Reads no more than the 40 bytes readFormat() may look at; the chunk's full stated
            // size is passed on separately for its length checks.
            const std::uint32_t wanted = std::min<std::uint32_t>(size, bytes.size());
            if (body + wanted > fileSize || !in.read(reinterpret_cast<char*>(bytes.data()), wanted))
                return failure("format chunk cut short");
            WavFormat parsed;
            if (std::string why = readFormat(bytes.data(), size, parsed); !why.empty())
                return failure(why);
            format = parsed;
        } else if (is(header.data(), "data")) {
            if (!format)
                return failure("audio data before the format chunk");
            // The subtraction cannot wrap, since the loop condition guarantees that body is at
            // most fileSize.
            format->dataBytes = std::min<std::uint64_t>(size, fileSize - body);
            if (format->dataBytes < std::uint64_t(format->blockAlign))
                return failure("no audio in the data chunk");
            return {format, {}};
        }
        // A 5-byte chunk at offset 12 has its body at 20, so the next header is at 20 + 5 + 1 =
        // 26. The sum is 64 bits wide, so a huge stated size ends the loop instead of wrapping.
        offset = body + size + (size & 1u); // chunks are padded to even sizes
    }
    return failure(format ? "no data chunk" : "no format chunk");
}

} // namespace rt
