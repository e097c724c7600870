/*
 * Runs the soundgen command in-process through `runSoundGen` and checks the exit code, the logged
 * lines and the output file. The fixture gives each test an empty directory and a listener that
 * copies log lines into `m_log`. A test writes its recipe there, runs the command and compares.
 * The codes expected are 0 for a written sound, 1 for a recipe or file that fails and 2 for wrong
 * arguments.
 */
#include "tools/soundgen/SoundGen.h"

#include "runtime/core/Log.h"
#include "tools/soundgen/WavReader.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace rt::soundgen {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SoundGenCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir);
        Log::setEchoToStderr(false);
        // The lambda holds `this`, so TearDown must remove the listener before the fixture goes.
        // The view is copied into a string because `m_log` is read after the call that logged it.
        m_listener = Log::addListener([this](std::string_view line) { m_log.emplace_back(line); });
    }
    void TearDown() override {
        Log::removeListener(m_listener);
        Log::setEchoToStderr(true);
        std::filesystem::remove_all(m_dir);
    }

    std::string recipe(const std::string& name, const std::string& text) {
        const auto path = m_dir / (name + ".sound");
        std::ofstream(path) << text;
        return path.string();
    }

    // The process id keeps test processes that run at the same time apart. Tests of one process
    // share the path, which works because TearDown deletes it.
    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("soundgen-command-" + std::to_string(::getpid()));
    std::vector<std::string> m_log;
    int m_listener = 0;
};

TEST_F(SoundGenCommand, WritesTheSound) {
    const auto out = (m_dir / "beep.wav").string();
    EXPECT_EQ(runSoundGen({recipe("beep", "sound length=0.1 peak=-6\nplay at=0 dur=0.05\n"), out}), 0);
    EXPECT_TRUE(m_log.empty());
    const auto wav = WavReader::read(out);
    ASSERT_TRUE(wav.wav.has_value()) << wav.error;
    // 0.1 s at 44100 frames a second is 4410 frames: `length` sets the size, not the 0.05 s of the
    // `play` line.
    EXPECT_EQ(wav.wav->frames(), 4410U);
}

TEST_F(SoundGenCommand, FailsOnABrokenRecipeNamingItsLine) {
    const auto path = recipe("broken", "sound length=0.1 peak=-6\n\nplay at=0 dur=0.05 wave=sinus\n");
    const auto out = m_dir / "broken.wav";
    EXPECT_EQ(runSoundGen({path, out.string()}), 1);
    ASSERT_THAT(m_log, ElementsAre(HasSubstr("soundgen: " + path + ":3: 'wave' must be one of")));
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(SoundGenCommand, FailsOnASilentRecipe) {
    const auto path = recipe("hush", "sound length=0.1 peak=-6\nplay at=0 dur=0.05 amp=0\n");
    const auto out = m_dir / "hush.wav";
    EXPECT_EQ(runSoundGen({path, out.string()}), 1);
    ASSERT_THAT(m_log, ElementsAre(HasSubstr("soundgen: " + path + ":1: 'hush' renders silence")));
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(SoundGenCommand, FailsWhenTheOutputCannotBeWritten) {
    const auto path = recipe("beep", "sound length=0.1 peak=-6\nplay at=0 dur=0.05\n");
    EXPECT_EQ(runSoundGen({path, (m_dir / "no" / "such" / "dir.wav").string()}), 1);
    ASSERT_THAT(m_log, ElementsAre(HasSubstr("cannot write the file")));
}

TEST_F(SoundGenCommand, ExplainsItsUsage) {
    EXPECT_EQ(runSoundGen({}), 2);
    EXPECT_EQ(runSoundGen({"a", "b", "c"}), 2);
    ASSERT_EQ(m_log.size(), 2U);
    EXPECT_THAT(m_log[0], HasSubstr("usage: soundgen RECIPE.sound OUT.wav"));
}

} // namespace
} // namespace rt::soundgen
