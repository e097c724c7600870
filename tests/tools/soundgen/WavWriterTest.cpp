/*
 * Checks the WAV writer byte by byte and then against the reader, so that an error shared by both
 * cannot hide. Header fields are read at fixed offsets with small little-endian helpers. Later
 * tests send audio through encode and decode, replace a file on disk, and damage a good file one
 * field at a time to see which message the reader gives.
 */
#include "tools/soundgen/WavWriter.h"

#include "tools/soundgen/WavReader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace rt::soundgen {
namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened first: shifted by 24 as a plain int, a value of 128 or more would
    // reach the sign bit. For 22050 the bytes are 22 56 00 00 in hex, giving 0x5622. The caller
    // must make sure that four bytes follow `at`.
    return b[at] | (b[at + 1] << 8U) | (b[at + 2] << 16U) | (static_cast<std::uint32_t>(b[at + 3]) << 24U);
}

std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8U);
}

AudioBuffer stereo(std::vector<float> left, std::vector<float> right, int rate = 44100) {
    AudioBuffer audio;
    audio.sampleRate = rate;
    audio.channels = {std::move(left), std::move(right)};
    return audio;
}

TEST(WavWriter, WritesACanonicalPcmHeader) {
    const auto bytes = WavWriter::encode(stereo({0, 0.5F, -0.5F}, {1, -1, 0}, 22050));
    // A 44-byte header and 3 frames of 2 channels with 2 bytes each make 56. This is an ASSERT
    // because the reads below use fixed offsets.
    ASSERT_EQ(bytes.size(), 44U + 3U * 4U);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own 8-byte chunk header, so it is 48 here.
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(bytes, 16), 16U);    // format chunk size
    EXPECT_EQ(le16(bytes, 20), 1U);     // PCM
    EXPECT_EQ(le16(bytes, 22), 2U);     // channels
    EXPECT_EQ(le32(bytes, 24), 22050U); // sample rate
    EXPECT_EQ(le32(bytes, 28), 88200U); // bytes a second
    EXPECT_EQ(le16(bytes, 32), 4U);     // bytes a frame
    EXPECT_EQ(le16(bytes, 34), 16U);    // bits a sample
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
    EXPECT_EQ(le32(bytes, 40), 12U);
    // Interleaved left, right; full scale is 32767 both ways.
    EXPECT_EQ(le16(bytes, 44), 0U);
    EXPECT_EQ(le16(bytes, 46), 32767U);
    EXPECT_EQ(le16(bytes, 48), 16384U);  // round(0.5 * 32767)
    EXPECT_EQ(le16(bytes, 50), 0x8001U); // -32767
}

TEST(WavWriter, RoundTripsThroughTheReaderAndClampsOverload) {
    const auto decoded =
        WavReader::decode(WavWriter::encode(stereo({0.25F, 2.0F, -3.0F}, {-0.25F, 0, 0.125F})));
    ASSERT_TRUE(decoded.wav.has_value()) << decoded.error;
    const WavData& wav = *decoded.wav;
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.frames(), 3U);
    // Left and right alternate. 0.25 * 32767 = 8191.75 rounds to 8192, and 0.125 gives 4095.875,
    // so 4096. 2.0 and -3.0 are clamped to 32767 and -32767; -32768 is not used.
    const std::vector<std::int16_t> expected = {8192, -8192, 32767, 0, -32767, 4096};
    EXPECT_EQ(wav.samples, expected);
    const auto right = wav.channel(1);
    ASSERT_EQ(right.size(), 3U);
    // The reader divides by 32768 although the writer multiplies by 32767, so 4096 reads back as
    // 0.125.
    EXPECT_DOUBLE_EQ(right[2], 4096 / 32768.0);
    // A channel index past the last gives an empty list, not an error.
    EXPECT_TRUE(wav.channel(2).empty());
}

TEST(WavWriter, ReplacesTheFileWithoutLeavingATemporary) {
    const auto dir = std::filesystem::temp_directory_path() / ("soundgen-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "tone.wav";
    std::ofstream(path) << "an older file";
    AudioBuffer mono;
    mono.channels = {{0.5F, -0.5F}};
    const auto result = WavWriter::write(path, mono);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(std::filesystem::exists(dir / "tone.wav.part"));
    const auto read = WavReader::read(path);
    ASSERT_TRUE(read.wav.has_value()) << read.error;
    EXPECT_EQ(read.wav->channels, 1);
    EXPECT_EQ(read.wav->frames(), 2U);

    EXPECT_FALSE(WavWriter::write(dir / "missing-dir" / "x.wav", mono).ok);
    // The channels have two samples and one, so no whole second frame exists. The writer must
    // refuse before a file appears.
    AudioBuffer ragged = stereo({0, 0}, {0});
    EXPECT_FALSE(WavWriter::write(dir / "ragged.wav", ragged).ok);
    EXPECT_FALSE(std::filesystem::exists(dir / "ragged.wav"));
    std::filesystem::remove_all(dir);
}

TEST(WavReader, RefusesDamagedFiles) {
    AudioBuffer mono;
    mono.channels = {{0.1F, 0.2F, 0.3F, 0.4F}};
    const auto good = WavWriter::encode(mono);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Copies the good file each time, so that every case has a single changed byte.
    auto patched = [&good](std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // The good file is 52 bytes: RIFF size 44, block align 2, data size 8. Cutting two bytes
    // leaves the RIFF size too large. Byte 43 is the top byte of the data size, so 0x10 there
    // makes it huge, while 7 in byte 40 ends the data in the middle of a 2-byte frame.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 2), "RIFF size does not match"},
        {"not WAVE", patched(8, 'X'), "not a RIFF/WAVE file"},
        {"8-bit", patched(34, 8), "only 16-bit PCM"},
        {"float format", patched(20, 3), "only 16-bit PCM"},
        {"bad block align", patched(32, 3), "inconsistent format chunk"},
        {"data longer than file", patched(43, 0x10), "runs past the end"},
        {"odd data size", patched(40, 7), "whole frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = WavReader::decode(c.bytes);
        EXPECT_FALSE(result.wav.has_value());
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    }
}

} // namespace
} // namespace rt::soundgen
