/*
 * Turns audio into a WAV image in memory and puts it on disk. Control enters at write, which
 * rejects unsuitable channel counts, rates and unequal lengths before calling encode. There a
 * ByteWriter is filled strictly front to back, header first, then samples, and its bytes are moved
 * out. Failures return as a WriteResult whose message starts with the target path.
 */
#include "tools/soundgen/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

namespace rt::soundgen {
namespace {

// Writes little-endian fields into a buffer sized up front.
class ByteWriter {
public:
    // The size must cover every later put, since the cursor advances without growing the buffer.
    explicit ByteWriter(std::size_t size) : m_bytes(size, 0) {}

    void put16(std::uint32_t v) {
        m_bytes[m_at++] = static_cast<std::uint8_t>(v & 0xFFU);
        m_bytes[m_at++] = static_cast<std::uint8_t>((v >> 8U) & 0xFFU);
    }
    void put32(std::uint32_t v) {
        // Low half first: 0x00010002 becomes 02 00 01 00.
        put16(v & 0xFFFFU);
        put16(v >> 16U);
    }
    void putTag(const char (&tag)[5]) {
        for (std::size_t i = 0; i < 4; ++i) {
            m_bytes[m_at++] = static_cast<std::uint8_t>(tag[i]);
        }
    }
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

} // namespace

std::vector<std::uint8_t> WavWriter::encode(const AudioBuffer& audio) {
    const auto channels = static_cast<std::uint32_t>(audio.channels.size());
    std::size_t shortest = audio.frames();
    for (const auto& channel : audio.channels) {
        shortest = std::min(shortest, channel.size());
    }
    const auto frames = static_cast<std::uint32_t>(shortest);
    const auto rate = static_cast<std::uint32_t>(audio.sampleRate);
    const std::uint32_t blockAlign = channels * 2U;
    const std::uint32_t dataBytes = frames * blockAlign;

    // The header takes 44 bytes: 12 for RIFF, 24 for the format chunk, 8 for the data chunk's
    // head. 100 stereo frames give blockAlign 4, dataBytes 400 and a 444-byte buffer.
    ByteWriter out(44U + static_cast<std::size_t>(dataBytes));
    out.putTag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes, hence 36 and not 44.
    out.put32(36U + dataBytes);
    out.putTag("WAVE");
    out.putTag("fmt ");
    out.put32(16U);
    out.put16(1U); // PCM
    out.put16(channels);
    out.put32(rate);
    out.put32(rate * blockAlign);
    out.put16(blockAlign);
    out.put16(16U);
    out.putTag("data");
    out.put32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (const auto& channel : audio.channels) {
            const double x = std::clamp(static_cast<double>(channel[i]), -1.0, 1.0);
            // Scaling by 32767 keeps +1.0 within int16_t; -1.0 gives -32767, and 0.5 rounds from
            // 16383.5 to 16384.
            const auto sample = static_cast<std::int16_t>(std::lround(x * 32767.0));
            out.put16(static_cast<std::uint16_t>(sample));
        }
    }
    return out.take();
}

WriteResult WavWriter::write(const std::filesystem::path& path, const AudioBuffer& audio) {
    if (audio.channels.empty() || audio.channels.size() > 2 || audio.sampleRate <= 0) {
        return {false, path.string() + ": only mono or stereo sound with a sample rate can be written"};
    }
    for (const auto& channel : audio.channels) {
        if (channel.size() != audio.frames()) {
            return {false, path.string() + ": channels of different lengths"};
        }
    }
    const auto bytes = encode(audio);
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing first lets the check below catch errors in data still buffered.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return {false, path.string() + ": cannot write the file"};
        }
    }
    std::error_code ec;
    // The stream's scope has ended, so the file is closed before it is renamed.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return {false, path.string() + ": cannot put the file in place"};
    }
    return {true, {}};
}

} // namespace rt::soundgen
