/*
 * Runs the SDL backend for real against the dummy driver: tones are written as WAV files, loaded
 * and played, and the tests poll takeFinished to see which channels ended and in what order.
 * Refusals are read from the captured log. The later tests cover the fallback to the headless
 * backend and a Sound played through Audio on top of the device. Just one device can be open at a
 * time, so a test has to give up its backend before the next one opens.
 */
#include "runtime/audio/SdlAudioBackend.h"

#include "runtime/audio/HeadlessAudioBackend.h"
#include "tests/runtime/audio/HeadlessAudioTest.h"
#include "tests/runtime/audio/WavFiles.h"
#include "tests/support/RuntimeFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gmock/gmock.h>
#include <thread>

namespace rt::audio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// The device plays in real time: give a notice this long to come before calling it lost.
constexpr auto kPatience = std::chrono::seconds(10);

/// No machine running the tests has a sound card; SDL's dummy driver consumes the audio in
/// real time like a device, so the real backend runs in full.
void useDummyDriver() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The backend is declared after the log and the directory, so it is destroyed before them and
// closes while both still exist.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    rt::testing::LogCapture log;
    TempDirectory dir;
    std::unique_ptr<SdlAudioBackend> backend;
    // Kept in order of arrival. takeFinished hands out an end once, so ids seen while waiting for
    // another channel would otherwise be lost.
    std::vector<ChannelId> reported;

    void SetUp() override {
        useDummyDriver();
        // The driver must be chosen before this call, since SDL reads the variable when its audio
        // starts.
        backend = SdlAudioBackend::open();
        ASSERT_TRUE(backend) << "SDL's dummy audio driver should always open";
    }

    SoundId load(const std::string& name, double ms) {
        auto id = backend->load(writeTone(dir, name + ".wav", ms));
        EXPECT_TRUE(id) << name;
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // recorded above and the test goes on with id 0.
        return id.value_or(0);
    }

    /// Collects reports until `channel` is among them (or patience runs out).
    bool waitFor(ChannelId channel) {
        // Uses the steady clock, so a change of the system time cannot shorten or stretch the
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            for (ChannelId id : backend->takeFinished())
                reported.push_back(id);
            // Looks through everything collected so far, not just the latest batch, so a channel
            // reported during an earlier wait is found at once.
            if (std::find(reported.begin(), reported.end(), channel) != reported.end())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(SdlAudioBackendTest, LoadsAWavOnceAndKnowsItsLengthAtTheDeviceRate) {
    const std::string path = writeTone(dir, "pop.wav", 250);
    const auto first = backend->load(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(backend->load(path), first);
    // At 44.1 kHz, 250 ms is 11025 sample frames; the tolerance of 0.1 ms allows for about four of
    // them.
    EXPECT_NEAR(backend->length(*first), 250, 0.1) << "8 kHz converted to 44.1 kHz";
}

TEST_F(SdlAudioBackendTest, PlayCountsAndOffsetsDecideWhenEachChannelEnds) {
    const SoundId tenth = load("tenth", 100);
    const SoundId quarter = load("quarter", 250);
    const SoundId third = load("third", 300);
    const SoundId long_ = load("long", 350);
    // Ends after: 300 - 200 = 100 ms; 250 ms; 3 x 100 = 300 ms; 350 ms (loops 0 plays once).
    const auto fromOffset = backend->play(third, {.name = "offset", .startMs = 200, .loops = 1});
    const auto once = backend->play(quarter, {.name = "once", .loops = 1});
    const auto thrice = backend->play(tenth, {.name = "thrice", .loops = 3});
    const auto defaultCount = backend->play(long_, {.name = "default", .loops = 0});
    ASSERT_TRUE(fromOffset && once && thrice && defaultCount);
    // Waits for the one that ends last, so the other three are in by then. The ends lie at least
    // 50 ms apart, which keeps their order clear although the device takes audio in blocks.
    ASSERT_TRUE(waitFor(*defaultCount));
    EXPECT_THAT(reported, ElementsAre(*fromOffset, *once, *thrice, *defaultCount));
    reported.clear();
    // Gives a second report of the same end time to turn up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_THAT(backend->takeFinished(), IsEmpty()) << "each end is reported once";
}

TEST_F(SdlAudioBackendTest, AStoppedChannelIsNeverReported) {
    const SoundId shortOne = load("short", 50);
    const auto stopped = backend->play(shortOne, {.name = "stopped", .loops = 1});
    ASSERT_TRUE(stopped);
    backend->stop(*stopped);
    // Two plays of 50 ms end at 100 ms, after the stopped channel would have ended. Its report
    // therefore proves that the other stayed silent, without a fixed sleep.
    const auto after = backend->play(shortOne, {.name = "after", .loops = 2});
    ASSERT_TRUE(after);
    ASSERT_TRUE(waitFor(*after)) << "ends later than the stopped one would have";
    EXPECT_THAT(reported, ElementsAre(*after));
}

TEST_F(SdlAudioBackendTest, EveryMixerChannelTakenGivesNoneUntilOneIsStopped) {
    // Five seconds, so that none ends and frees its place while the rest are being started.
    const SoundId longOne = load("long", 5000);
    std::vector<ChannelId> channels;
    for (int i = 0; i < SdlAudioBackend::kChannels; ++i) {
        const auto id = backend->play(longOne, {.name = "long", .volume = 0.1, .pan = i % 2 ? -0.5 : 0.5});
        ASSERT_TRUE(id) << i;
        channels.push_back(*id);
    }
    EXPECT_FALSE(backend->play(longOne, {.name = "one too many"}));
    backend->setVolume(channels[3], 0.7);
    backend->setPan(channels[3], 1);
    backend->stop(channels[3]);
    // One stop frees one place, but the new sound gets a new id, so an old id cannot come to mean
    // a different sound.
    const auto again = backend->play(longOne, {.name = "again"});
    ASSERT_TRUE(again);
    EXPECT_THAT(channels, ::testing::Not(::testing::Contains(*again))) << "channel ids are never reused";
}

TEST_F(SdlAudioBackendTest, AStartPastTheEndEndsAtTheNextReport) {
    const SoundId pop = load("pop", 100);
    const auto channel = backend->play(pop, {.name = "pop", .startMs = 1000, .loops = 5});
    ASSERT_TRUE(channel);
    // Asks once, without waiting: a start at 1000 ms in a 100 ms sound has nothing to play, and
    // the five loops do not change that.
    EXPECT_THAT(backend->takeFinished(), ElementsAre(*channel));
}

TEST_F(SdlAudioBackendTest, MissingAndBrokenFilesAreLoggedAndRefused) {
    const std::string broken = dir.file("broken.wav");
    writeFile(broken, "not a sound at all");
    // This path was not written to, so it tests a missing file; the next has a file whose content
    // is no WAVE data.
    EXPECT_FALSE(backend->load(dir.file("gone.wav")));
    EXPECT_FALSE(backend->load(broken));
    EXPECT_TRUE(log.contains("gone.wav\": no such file"));
    EXPECT_TRUE(log.contains("broken.wav\": not a WAVE file"));
}

TEST_F(SdlAudioBackendTest, OnlyOneDeviceOpensAtATime) {
    // SetUp already holds the device, so a second open gives null and leaves a log line.
    EXPECT_EQ(SdlAudioBackend::open(), nullptr);
    EXPECT_TRUE(log.contains("already open"));
}

TEST(SdlAudioFallbackTest, WithoutADeviceTheGamePlaysSilentlyOnTheHeadlessBackend) {
    rt::testing::LogCapture log;
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto backend = SdlAudioBackend::openOrHeadless();
    // The environment belongs to the whole process. It is put back before the assertions, which
    // may leave the test early, so that later tests find the dummy driver again.
    useDummyDriver();
    ASSERT_TRUE(backend);
    EXPECT_NE(dynamic_cast<HeadlessAudioBackend*>(backend.get()), nullptr);
    EXPECT_TRUE(log.contains("Audio: cannot start SDL audio"));
    EXPECT_TRUE(log.contains("the game plays silently"));
}

class SdlSoundTest : public rt::testing::RuntimeTest {
protected:
    TempDirectory dir;
    // Audio is shared by the whole process and outlives the test. The backend is taken out here,
    // while the base fixture and its runtime still exist.
    ~SdlSoundTest() override { Audio::instance().install(nullptr); }
};

TEST_F(SdlSoundTest, ASoundPlayedOnTheDeviceCompletesBetweenFrames) {
    useDummyDriver();
    auto device = SdlAudioBackend::open();
    ASSERT_TRUE(device);
    installAudio(runtime, std::move(device));
    library().addSound("pop", writeTone(dir, "pop.wav", 60));
    auto pop = Sound::fromLibrary(library(), "pop");
    ASSERT_TRUE(pop);
    auto channel = pop->play(0, 1, {.volume = 0.5, .pan = 0.3});
    ASSERT_TRUE(channel);
    int heard = 0;
    channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++heard; });

    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // A virtual frame moves the runtime on by 41.67 ms while the loop sleeps about 5 ms, so
    // runtime time outruns real time. The end has to come from the device, and the loop keeps
    // running frames until it is delivered.
    while (heard == 0 && std::chrono::steady_clock::now() < deadline) {
        runtime.runVirtualFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Extra frames, in which a second completion event would show up.
    runFrames(3);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(channel->state(), SoundChannel::State::Completed);
    // A finished channel keeps its position at the end of the sound, 60 ms, and does not fall back
    // to 0.
    EXPECT_NEAR(channel->position(), 60, 0.1);
}

} // namespace
} // namespace rt::audio::test
