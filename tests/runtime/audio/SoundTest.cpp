/*
 * Plays short tones through a headless backend that records each request, and checks the channels'
 * states and the frames in which completion events arrive. A typical test makes a sound, plays it,
 * attaches a recorder of completion frames, runs frames and then compares the record with the
 * backend's action list. Listeners can be attached after play() returns because completion is
 * delivered by a later frame. Audio, mixer and scheduler are shared by every sound in a test, so a
 * test that swaps the backend must also update the fixture's pointer. Action lists grow until
 * clearActions(), so exact counts depend on the last clear.
 */
#include "runtime/audio/SoundMixer.h"
#include "runtime/core/Scheduler.h"
#include "tests/runtime/audio/HeadlessAudioTest.h"

#include <cmath>
#include <gmock/gmock.h>
#include <limits>
#include <stdexcept>

namespace rt::audio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = AudioAction::Kind;

// 125 ms is exactly three frames at 24 frames a second.
constexpr double kPopMs = 125;

class SoundTest : public HeadlessAudioTest {};

TEST_F(SoundTest, PopPlaysOnceAtFullVolumeAndCompletesAtItsEnd) {
    auto pop = tone("pop", kPopMs);
    ASSERT_TRUE(pop);
    EXPECT_DOUBLE_EQ(pop->length(), kPopMs);

    auto channel = pop->play(0, 1);
    ASSERT_TRUE(channel);
    // The returned list is filled later, with the frame count at each completion, so it has to be
    // attached before any frames run.
    auto heard = completions(*channel, runtime);

    const auto plays = actionsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].name, "pop");
    EXPECT_EQ(plays[0].startMs, 0);
    EXPECT_EQ(plays[0].loops, 1);
    EXPECT_EQ(plays[0].volume, 1);
    EXPECT_EQ(plays[0].pan, 0);

    // Six frames are 250 ms, twice the length of the sound, so a late or repeated completion would
    // show in the list.
    runFrames(6);
    EXPECT_THAT(*heard, ElementsAre(3u)) << "once, in the frame where 125 ms have passed";
    EXPECT_EQ(channel->state(), SoundChannel::State::Completed);
    // The position rests at the end: it neither returns to 0 nor runs on to the 250 ms that have
    // passed.
    EXPECT_DOUBLE_EQ(channel->position(), kPopMs);
    EXPECT_EQ(backend->channelsInUse(), 0);
    EXPECT_EQ(Audio::instance().playingCount(), 0u);
}

// One row of the timing table. completeFrame is the absolute frame count of the run, so it
// includes the playAtFrame frames that pass before play().
struct TimingCase {
    const char* what;
    int playAtFrame;
    double startMs;
    int loops;
    std::uint64_t completeFrame;

    // GoogleTest finds this by argument lookup and prints the label in failure messages instead of
    // the raw bytes of the struct.
    friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.what; }
};

class SoundTimingTest : public HeadlessAudioTest, public ::testing::WithParamInterface<TimingCase> {};

// Completion falls in the first frame at or after the end of the sound. With 3 loops the end is 3
// x 125 = 375 ms, which is frame 9 exactly; an end at 150 ms lies between frame 3 (125 ms) and
// frame 4 (166.7 ms), so frame 4 reports it.
TEST_P(SoundTimingTest, CompletesOnTheVirtualClockAfterLengthTimesPlayCount) {
    const TimingCase& c = GetParam();
    auto sound = tone("sound", kPopMs);
    ASSERT_TRUE(sound);
    runFrames(c.playAtFrame);
    auto channel = sound->play(c.startMs, c.loops);
    ASSERT_TRUE(channel);
    auto heard = completions(*channel, runtime);
    EXPECT_THAT(*heard, IsEmpty()) << "never inside play()";
    // Twenty frames are 833 ms, more than the longest case needs (375 ms), so an extra completion
    // would be caught too.
    runFrames(20);
    EXPECT_THAT(*heard, ElementsAre(c.completeFrame));
}

INSTANTIATE_TEST_SUITE_P(
    LoopsRule, SoundTimingTest,
    ::testing::Values(
        // loops 0 and 1 both play once; n plays n times; a negative count plays once.
        TimingCase{"loops 0", 0, 0, 0, 3}, TimingCase{"loops 1", 0, 0, 1, 3},
        TimingCase{"loops 3", 0, 0, 3, 9}, TimingCase{"negative loops", 0, 0, -4, 3},
        // Every repeat begins at the offset: 2 x (125 - 50) = 150 ms, past frame 3 (125 ms).
        TimingCase{"offset with repeats", 0, 50, 2, 4},
        // Started at 208.3 ms, ends at 458.3 ms = frame 11 exactly.
        TimingCase{"started mid-run", 5, 0, 2, 11},
        // Nothing to play: ends in the next frame, not inside play().
        TimingCase{"offset past the end", 0, 500, 3, 1}, TimingCase{"negative offset", 0, -40, 1, 3}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "loops 0"
        // becomes "loops_0". The labels must still differ after this replacement.
        std::string name = info.param.what;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(SoundTest, CompletionComesBetweenFramesBeforeTheFrameTick) {
    auto pop = tone("pop", kPopMs);
    std::vector<std::string> order;
    // This sprite is never put on the stage, so the test also relies on ENTER_FRAME reaching
    // objects outside the display list.
    auto ticker = std::make_shared<Sprite>();
    ticker->addEventListener(
        Event::ENTER_FRAME, [&](Event&) { order.push_back("tick " + std::to_string(runtime.frameCount())); });
    // The tick listener is registered before the sound starts, so "complete 3" coming first cannot
    // be a result of registration order.
    auto channel = pop->play(0, 1);
    channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) {
        order.push_back("complete " + std::to_string(runtime.frameCount()));
    });
    runFrames(3);
    EXPECT_THAT(order, ElementsAre("tick 1", "tick 2", "complete 3", "tick 3"));
}

TEST_F(SoundTest, PositionCountsFromTheSoundsStartAndBeginsAgainAtEachRepeat) {
    auto sound = tone("sound", kPopMs);
    auto whole = sound->play(0, 3);
    // Each play from offset 50 lasts 125 - 50 = 75 ms, so the second one starts at 75 ms and not
    // at 125 ms.
    auto offset = sound->play(50, 2);
    runFrames(2); // 83.3 ms
    EXPECT_NEAR(whole->position(), 83.333, 1e-3);
    EXPECT_NEAR(offset->position(), 50 + (83.333 - 75), 1e-3) << "second play, from 50 ms again";
    runFrames(2); // 166.7 ms
    // 166.7 ms is 41.7 ms into the second of three plays: the position wraps at each repeat and
    // does not add up over them.
    EXPECT_NEAR(whole->position(), 166.667 - 125, 1e-3);
}

TEST_F(SoundTest, StopSilencesAtOnceAndNoCompletionFollows) {
    auto pop = tone("pop", kPopMs);
    auto channel = pop->play(0, 1);
    auto heard = completions(*channel, runtime);
    runFrames(1);
    channel->stop();
    EXPECT_EQ(channel->state(), SoundChannel::State::Stopped);
    const double stoppedAt = channel->position();
    EXPECT_NEAR(stoppedAt, 41.667, 1e-3);
    channel->stop();
    // Ten more frames pass the 125 ms mark by far, so a completion that was still pending would
    // have been delivered by now.
    runFrames(10);
    EXPECT_THAT(*heard, IsEmpty());
    EXPECT_EQ(channel->position(), stoppedAt) << "frozen where it stopped";
    EXPECT_EQ(actionsOf(Kind::Stop).size(), 1u) << "a second stop does nothing";
    EXPECT_EQ(backend->channelsInUse(), 0);
}

// The end of a sound takes effect when a frame reports it, not when the clock passes it. Until
// then the channel can still be stopped, and stop() wins.
TEST_F(SoundTest, StopAfterTheEndButBeforeTheNoticeStillPreventsCompletion) {
    auto pop = tone("pop", kPopMs);
    auto channel = pop->play(0, 1);
    auto heard = completions(*channel, runtime);
    Scheduler::instance().setNow(500); // the sound is over, the frame that reports it has not run
    channel->stop();
    runFrames(2);
    EXPECT_THAT(*heard, IsEmpty());
}

// Both channels end in frame 3. The test needs the first to be notified before the second, and the
// second's state to be looked at again after the first's listener has run; a list of finished
// channels notified without that second look would still send the event.
TEST_F(SoundTest, AListenerThatStopsAnotherChannelEndingInTheSameFrameSilencesIt) {
    auto pop = tone("pop", kPopMs);
    auto first = pop->play(0, 1);
    auto second = pop->play(0, 1);
    first->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { second->stop(); });
    auto heardSecond = completions(*second, runtime);
    runFrames(4);
    EXPECT_THAT(*heardSecond, IsEmpty());
    EXPECT_EQ(second->state(), SoundChannel::State::Stopped);
}

TEST_F(SoundTest, AChannelTheGameLetsGoOfStillPlaysAndCompletes) {
    auto pop = tone("pop", kPopMs);
    int heard = 0;
    // The returned pointer is a temporary that dies at the end of this statement, so the audio
    // side must keep the channel and its listener alive until completion.
    pop->play(0, 1)->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++heard; });
    runFrames(3);
    EXPECT_EQ(heard, 1);
}

TEST_F(SoundTest, AThrowingListenerIsLoggedAndOtherChannelsStillComplete) {
    auto pop = tone("pop", kPopMs);
    auto first = pop->play(0, 1);
    auto second = pop->play(0, 1);
    // The exception must be caught around the listener. If it escaped the loop over finished
    // channels, the second channel would get no event in frame 3.
    first->addEventListener(Event::SOUND_COMPLETE, [](Event&) { throw std::runtime_error("boom"); });
    auto heard = completions(*second, runtime);
    runFrames(3);
    EXPECT_THAT(*heard, ElementsAre(3u));
    EXPECT_TRUE(log.contains("Error: uncaught in \"soundComplete\" listener: boom"));
}

TEST_F(SoundTest, NoFreeChannelGivesNullUntilOneIsFreed) {
    backend->setChannelLimit(2);
    auto pop = tone("pop", kPopMs);
    auto longOne = tone("long", 10 * kPopMs);
    // At 1250 ms this sound lasts 30 frames, so it does not end by itself during the test and only
    // stop() can free its channel.
    auto a = longOne->play();
    auto b = pop->play();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pop->play(), nullptr);
    EXPECT_EQ(actionsOf(Kind::Play).size(), 2u) << "a refused play plays nothing";

    a->stop();
    // The new long sound takes the place of a, so b and c fill both channels and the next play is
    // refused again.
    auto c = longOne->play();
    ASSERT_TRUE(c) << "stopping frees a channel";
    EXPECT_EQ(pop->play(), nullptr);

    // After three frames b has reached its 125 ms, while c has played only 125 of its 1250 ms. The
    // channel that becomes free can therefore only be b's.
    runFrames(3); // b ends
    EXPECT_TRUE(pop->play()) << "a completed channel is free again";
}

TEST_F(SoundTest, VolumeAndPanChangesReachTheBackendOnlyWhenTheyChange) {
    auto shower = tone("shower", kPopMs);
    // The starting transform travels inside the Play action, so no separate Volume or Pan action
    // follows it.
    auto channel = shower->play(0, 0, {.volume = 0.8, .pan = 0.25});
    ASSERT_TRUE(channel);
    EXPECT_EQ(actionsOf(Kind::Play).at(0).volume, 0.8);
    EXPECT_EQ(actionsOf(Kind::Play).at(0).pan, 0.25);

    channel->setSoundTransform({.volume = 0.5, .pan = 0.25});
    channel->setSoundTransform({.volume = 0.5, .pan = 0.25});
    channel->setSoundTransform({.volume = 0.5, .pan = -1});
    EXPECT_EQ(channel->soundTransform(), (SoundTransform{.volume = 0.5, .pan = -1}));
    // Three actions in all: the Play, a Volume for the first change and a Pan for the third. The
    // repeated transform in between adds nothing, and the third call leaves out the unchanged
    // volume.
    ASSERT_EQ(backend->actions().size(), 3u);
    EXPECT_EQ(backend->actions()[1].kind, Kind::Volume);
    EXPECT_EQ(backend->actions()[1].volume, 0.5);
    EXPECT_EQ(backend->actions()[1].name, "shower");
    EXPECT_EQ(backend->actions()[2].kind, Kind::Pan);
    EXPECT_EQ(backend->actions()[2].pan, -1);

    channel->stop();
    backend->clearActions();
    // The list was cleared after stop(), so the Stop action itself does not count here.
    channel->setSoundTransform({.volume = 0.1, .pan = 0});
    EXPECT_THAT(backend->actions(), IsEmpty()) << "a stopped channel keeps the value, silently";
    EXPECT_EQ(channel->soundTransform().volume, 0.1);
}

TEST_F(SoundTest, VolumeAndPanOutsideTheirRangesAreClampedOnTheWayToTheDevice) {
    struct Case {
        SoundTransform given;
        double volume;
        double pan;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Finite values go to the nearest limit, volume to 0..1 and pan to -1..1. NaN and infinity
    // become 0 instead, so an infinite volume is silent and not full. NaN needs care because every
    // ordered comparison with it is false, and a plain clamp would let it through.
    const Case cases[] = {
        {{1.5, 3}, 1, 1},
        {{-0.2, -7}, 0, -1},
        {{nan, nan}, 0, 0},
        {{std::numeric_limits<double>::infinity(), 0.5}, 0, 0.5},
    };
    auto sound = tone("sound", kPopMs);
    for (const auto& c : cases) {
        backend->clearActions();
        auto channel = sound->play(0, 0, c.given);
        ASSERT_TRUE(channel);
        EXPECT_EQ(backend->actions().at(0).volume, c.volume) << c.given.volume;
        EXPECT_EQ(backend->actions().at(0).pan, c.pan) << c.given.pan;
        // Stopping here gives the channel back before the next case plays.
        channel->stop();
    }
}

TEST_F(SoundTest, TheMasterVolumeScalesEveryChannel) {
    auto sound = tone("sound", kPopMs);
    auto quiet = sound->play(0, 0, {.volume = 0.8});
    backend->clearActions();
    SoundMixer::setVolume(0.5);
    EXPECT_EQ(SoundMixer::volume(), 0.5);
    ASSERT_EQ(backend->actions().size(), 1u);
    // 0.8 x 0.5 = 0.4: a master change is sent at once to channels that are already playing, as
    // one Volume action for each.
    EXPECT_DOUBLE_EQ(backend->actions()[0].volume, 0.4);

    auto loud = sound->play();
    EXPECT_DOUBLE_EQ(backend->actions().back().volume, 0.5);
    quiet->setSoundTransform({.volume = 1});
    // The channel's own volume of 1 times the master's 0.5. The product goes to the backend only,
    // which is why soundTransform() still reads 1 below.
    EXPECT_DOUBLE_EQ(backend->actions().back().volume, 0.5);
    EXPECT_EQ(quiet->soundTransform().volume, 1) << "the channel keeps its own volume";
}

TEST_F(SoundTest, StopAllStopsEveryChannelWithoutCompletions) {
    auto sound = tone("sound", kPopMs);
    std::vector<std::shared_ptr<std::vector<std::uint64_t>>> heard;
    for (int i = 0; i < 3; ++i)
        heard.push_back(completions(*sound->play(0, 1), runtime));
    SoundMixer::stopAll();
    runFrames(5);
    for (const auto& h : heard)
        EXPECT_THAT(*h, IsEmpty());
    EXPECT_EQ(actionsOf(Kind::Stop).size(), 3u);
    EXPECT_EQ(backend->channelsInUse(), 0);
}

TEST_F(SoundTest, AnUnknownNameGivesNullAndALogLine) {
    EXPECT_EQ(Sound::fromLibrary(library(), "petIni"), nullptr);
    EXPECT_TRUE(log.contains("the library has no sound \"petIni\""));
}

TEST_F(SoundTest, AMissingOrBrokenFileIsLoggedOncePlaysNothingAndTheGameGoesOn) {
    library().addSound("gone", dir.file("gone.wav"));
    const std::string broken = dir.file("broken.wav");
    // The file carries the RIFF and WAVE marks at offsets 0 and 8 but no usable chunks, whereas
    // gone.wav is never written at all.
    writeFile(broken, "RIFF....WAVEnot really");
    library().addSound("broken", broken);

    // The second round shows that a failure is remembered: without that, the log would hold four
    // lines and not two.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(Sound::fromLibrary(library(), "gone"), nullptr);
        EXPECT_EQ(Sound::fromLibrary(library(), "broken"), nullptr);
    }
    int lines = 0;
    for (const auto& line : log.lines())
        lines += line.find("cannot load sound file") != std::string::npos;
    EXPECT_EQ(lines, 2) << "one line per file, not per attempt";
    EXPECT_TRUE(log.contains("gone.wav\": no such file"));
    EXPECT_TRUE(log.contains("broken.wav\": "));
    EXPECT_THAT(backend->actions(), IsEmpty());

    auto pop = tone("pop", kPopMs);
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->play());
}

TEST_F(SoundTest, AnotherBackendStopsTheChannelsOfTheOldOne) {
    auto pop = tone("pop", kPopMs);
    auto old = pop->play(0, 1);
    auto heard = completions(*old, runtime);
    auto fresh = std::make_unique<HeadlessAudioBackend>();
    // The raw pointer has to be taken before the move, because ownership passes to installAudio()
    // and fresh is null afterwards.
    HeadlessAudioBackend* next = fresh.get();
    installAudio(runtime, std::move(fresh));
    // The fixture's pointer still names the replaced backend, so it must be changed before
    // anything uses it again.
    backend = next;
    EXPECT_EQ(old->state(), SoundChannel::State::Stopped);
    // The channel was already stopped by the swap; stopping it again must do no harm although its
    // backend has been replaced.
    old->stop();
    runFrames(5);
    EXPECT_THAT(*heard, IsEmpty());
    EXPECT_TRUE(pop->play()) << "a sound made earlier plays on the new backend";
}

TEST_F(SoundTest, WithoutAudioNoSoundIsMadeOrPlayed) {
    auto pop = tone("pop", kPopMs);
    // From here the audio instance has no backend. The sound was made earlier, so playing an
    // existing sound and making a new one are checked separately.
    Audio::instance().install(nullptr);
    EXPECT_EQ(pop->play(), nullptr);
    EXPECT_EQ(Sound::fromLibrary(library(), "pop"), nullptr);
    EXPECT_TRUE(log.contains("no audio is installed"));
}

TEST_F(SoundTest, TestsMayGiveASoundALengthWithoutAFile) {
    // The length is registered under the file path, not the library name, and must be known before
    // fromLibrary() asks for it.
    backend->setSoundLength("virtual/bgAudio.wav", 1000);
    library().addSound("bgAudio", "virtual/bgAudio.wav");
    auto bg = Sound::fromLibrary(library(), "bgAudio");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->length(), 1000);
    auto heard = completions(*bg->play(0, 2), runtime);
    // Two plays of 1000 ms end at 2000 ms, which is frame 48 at 24 frames a second, the last frame
    // run here.
    runFrames(48);
    EXPECT_THAT(*heard, ElementsAre(48u));
}

} // namespace
} // namespace rt::audio::test
