/*
 * Feeds the WAV header reader with files built in memory and written to a temporary directory,
 * then checks the length and channel count or the reason for refusal. A result holds a format on
 * success and an error text otherwise, so the tests look at the format before they use it. The
 * refusals cover damaged bytes, unsupported encodings and paths that are no ordinary file of
 * acceptable size.
 */
#include "runtime/audio/WavHeader.h"

#include "tests/runtime/audio/WavFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace rt {
namespace {

using audio::test::TempDirectory;
using audio::test::wavBytes;
using audio::test::WavSpec;
using audio::test::writeFile;

// The expected length is frames x 1000 / sample rate, whatever the channels and sample size: 441
// frames at 44100 Hz are 10 ms.
struct GoodCase {
    const char* what;
    WavSpec spec;
    double lengthMs;
};

TEST(WavHeaderTest, ReadsTheLengthOfEveryAcceptedLayout) {
    // In the odd chunk case, 7 bytes are followed by one padding byte, which the reader must skip
    // to find the data. In the overclaiming case the header promises 1800 bytes but 800 are there,
    // and the length follows those 800: 400 frames, 50 ms.
    const GoodCase cases[] = {
        {"mono 16-bit", {.channels = 1, .sampleRate = 8000, .bits = 16, .frames = 1000}, 125},
        {"stereo 8-bit", {.channels = 2, .sampleRate = 22050, .bits = 8, .frames = 22050}, 1000},
        {"24-bit", {.channels = 1, .sampleRate = 48000, .bits = 24, .frames = 2400}, 50},
        {"32-bit float", {.channels = 2, .sampleRate = 44100, .bits = 32, .format = 3, .frames = 441}, 10},
        {"a chunk of odd size before the data",
         {.sampleRate = 8000, .frames = 800, .extraChunk = "INFOabc"},
         100},
        {"data claiming more than the file holds",
         {.sampleRate = 8000, .frames = 400, .dataOverclaim = 1000},
         50},
    };
    TempDirectory dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("good.wav");
        writeFile(path, wavBytes(c.spec));
        const auto result = WavHeader::read(path);
        ASSERT_TRUE(result.format) << c.what << ": " << result.error;
        EXPECT_DOUBLE_EQ(result.format->lengthMs(), c.lengthMs) << c.what;
        EXPECT_EQ(result.format->channels, c.spec.channels) << c.what;
    }
}

// The size must not exceed the input, or resize() would append zero bytes instead of cutting.
std::string cut(std::string bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Overwrites in place and keeps the total size, so the offsets of later fields do not move.
std::string replaced(std::string bytes, std::size_t at, std::string_view with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

TEST(WavHeaderTest, RefusesBrokenAndUnsupportedFilesWithAReason) {
    const std::string good = wavBytes({.sampleRate = 8000, .frames = 100});
    struct BadCase {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The offsets follow the layout of wavBytes(): 12 bytes of RIFF header, an 8-byte chunk
    // header, 16 format bytes up to 36, then the data header up to 44. Cutting at 30 leaves 10 of
    // the 16 format bytes. Offset 16 holds the format chunk's size, so a huge value there puts the
    // next chunk past the end.
    const BadCase cases[] = {
        {"empty", "", "not a WAVE file"},
        {"text", "hello, this is not a sound file", "not a WAVE file"},
        {"RIFF of another kind", replaced(good, 8, "AVI "), "not a WAVE file"},
        {"header only", cut(good, 12), "no format chunk"},
        {"format chunk cut", cut(good, 30), "format chunk cut short"},
        {"no data chunk", cut(good, 36), "no data chunk"},
        {"empty data chunk", cut(good, 44), "no audio"},
        {"ADPCM", wavBytes({.format = 2, .frames = 10}), "unsupported encoding 2"},
        {"no channels", wavBytes({.channels = 0, .frames = 10, .blockAlign = 2}), "bad channel count 0"},
        {"sample rate 0", wavBytes({.sampleRate = 0, .frames = 10}), "bad sample rate 0"},
        {"12-bit", wavBytes({.bits = 12, .frames = 10, .blockAlign = 2}), "unsupported sample size 12"},
        {"64-bit float", wavBytes({.bits = 64, .format = 3, .frames = 10}), "unsupported sample size 64"},
        {"wrong block size", wavBytes({.frames = 10, .blockAlign = 3}), "bad block size 3"},
        {"a chunk size running past the end", replaced(good, 16, "\xff\xff\xff\x7f"), "no data chunk"},
    };
    TempDirectory dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("bad.wav");
        writeFile(path, c.bytes);
        const auto result = WavHeader::read(path);
        EXPECT_FALSE(result.format) << c.what;
        EXPECT_NE(result.error.find(c.reason), std::string::npos)
            << c.what << ": got \"" << result.error << "\"";
    }
}

TEST(WavHeaderTest, RefusesWhatIsNotAReadableFileOfSensibleSize) {
    TempDirectory dir;
    EXPECT_EQ(WavHeader::read(dir.file("missing.wav")).error, "no such file");
    std::filesystem::create_directory(dir.file("folder.wav"));
    EXPECT_EQ(WavHeader::read(dir.file("folder.wav")).error, "not a regular file");

    // A sparse file: big on paper, no disk used.
    const std::string huge = dir.file("huge.wav");
    writeFile(huge, wavBytes({.frames = 10}));
    // The front of the file is still a valid WAV, so its size, one byte over the limit, is the
    // only ground for refusal.
    std::filesystem::resize_file(huge, WavHeader::kMaxFileBytes + 1);
    const auto result = WavHeader::read(huge);
    EXPECT_FALSE(result.format);
    EXPECT_NE(result.error.find("larger than 64 MiB"), std::string::npos) << result.error;
}

} // namespace
} // namespace rt
