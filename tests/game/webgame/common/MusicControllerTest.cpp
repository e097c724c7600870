/*
 * Plays sounds through a controller and compares what the audio driver was asked to do with what
 * the controller remembers. The controller keeps a table from sound name to its newest channel, a
 * separate background channel, a global volume and an on/off switch. Switching off sets volumes to
 * 0 and leaves the sounds playing, so switching on only has to raise them again. Time moves by
 * running frames at 24 a second, and most tests use a controller of their own so that its table
 * and switch start fresh.
 */
#include "game/webgame/common/MusicController.h"

#include "game/webgame/interfaces/ISoundPlayer.h"
#include "tests/game/webgame/common/SoundFixture.h"

#include <climits>
#include <gtest/gtest.h>

namespace game {
namespace {

using State = rt::SoundChannel::State;

/// A controller of its own with "pop", "shower" and "bgAudio" in the library.
class MusicControllerTest : public testing::SoundTest {
protected:
    std::shared_ptr<MusicController> music = std::make_shared<MusicController>();

    void SetUp() override {
        SoundTest::SetUp();
        addSounds({"pop", "shower", "bgAudio"});
    }

    double volumeOf(const std::shared_ptr<rt::SoundChannel>& channel) const {
        // A missing channel gives -1, outside the range of real volumes, so it cannot pass for a
        // silent one.
        return channel ? channel->soundTransform().volume : -1;
    }
    double bgVolume() const { return volumeOf(music->backgroundChannel()); }
    double volumeOf(const std::string& name) const { return volumeOf(music->channelOf(name)); }
};

TEST_F(MusicControllerTest, PopWithOneRepeatPlaysOnceAtFullVolumeAndLeavesTheTableWhenItEnds) {
    music->playSound("pop", 1);

    const auto pops = plays("pop");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].loops, 1);
    EXPECT_EQ(pops[0].startMs, 0);
    EXPECT_EQ(pops[0].volume, 1);
    EXPECT_EQ(pops[0].pan, 0);
    // Holding the channel here keeps it readable after the controller has dropped it from the
    // table, which happens when the play completes.
    const auto channel = music->channelOf("pop");
    ASSERT_NE(channel, nullptr);

    runUntil([&] { return channel->state() != State::Playing; });
    EXPECT_EQ(channel->state(), State::Completed);
    EXPECT_EQ(music->channelOf("pop"), nullptr);
    EXPECT_FALSE(log.contains("soundError:"));
}

TEST_F(MusicControllerTest, RepeatCountsDecideHowOftenASoundPlaysAndWhetherItStaysInTheTable) {
    // `loop` is what the caller passes and `loopsAsked` what reaches the audio driver. Counts from
    // 1 up pass through unchanged, while -1 becomes the largest int, which stands for playing
    // until stopped.
    struct Case {
        int loop;
        int loopsAsked;
        bool keptAfterTwoSeconds;
    };
    // "pop" lasts 0.22 s, so two seconds end every counted play.
    const Case cases[] = {
        {1, 1, false},
        {3, 3, false},
        {0, 0, true},        // once, and nobody forgets it
        {-1, INT_MAX, true}, // until stopped
        {ISoundPlayer::UNTIL_STOPPED, INT_MAX, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("loop " + std::to_string(c.loop));
        // Clears the record of earlier cases, so that the single play expected below is this
        // case's own.
        audio->clearActions();
        music->playSound("pop", c.loop);
        const auto pops = plays("pop");
        ASSERT_EQ(pops.size(), 1u);
        EXPECT_EQ(pops[0].loops, c.loopsAsked);
        // 48 frames at 24 a second are two seconds, longer than three plays of 0.22 s, which take
        // 0.66 s.
        runFrames(48);
        EXPECT_EQ(music->channelOf("pop") != nullptr, c.keptAfterTwoSeconds);
        // Some cases leave their channel in the table, and this empties it for the next one.
        music->stopSound("pop");
    }
}

TEST_F(MusicControllerTest, ASoundWithoutCountLoopsUntilStopped) {
    music->playSound("shower");
    const auto channel = music->channelOf("shower");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(plays("shower").at(0).loops, INT_MAX);

    // 240 frames are ten seconds, more than three rounds of the sound, and the channel must still
    // be the same one.
    runFrames(24 * 10); // the shower sound is 3 s long
    EXPECT_EQ(music->channelOf("shower"), channel);
    EXPECT_EQ(channel->state(), State::Playing);

    music->stopSound("shower");
    EXPECT_EQ(music->channelOf("shower"), nullptr);
    EXPECT_EQ(channel->state(), State::Stopped);
    music->stopSound("shower"); // nothing left to stop
}

TEST_F(MusicControllerTest, ANewerPlayOfTheSameNameReplacesTheOlderWhichPlaysOnOutOfReach) {
    music->playSound("shower");
    const auto first = music->channelOf("shower");
    music->playSound("shower");
    const auto second = music->channelOf("shower");
    ASSERT_NE(first, second);

    // The table holds one channel for a name, so stopping by name reaches the newer play and not
    // the older.
    music->stopSound("shower");
    EXPECT_EQ(second->state(), State::Stopped);
    EXPECT_EQ(first->state(), State::Playing);
    // The controller has lost this channel, so the test stops it through its own handle.
    first->stop();
}

TEST_F(MusicControllerTest, AnEndingPlayLeavesANewerPlayOfTheSameNameInTheTable) {
    music->playSound("pop", 1);
    const auto first = music->channelOf("pop");
    // The two frames between the plays make the first one end while the second is still running.
    runFrames(2);
    music->playSound("pop", 1);
    const auto second = music->channelOf("pop");

    runUntil([&] { return first->state() == State::Completed; });
    ASSERT_EQ(second->state(), State::Playing);
    // The ending play must remove the table entry only if it is still its own. Removing by name
    // alone would drop the second channel, and it could no longer be stopped.
    EXPECT_EQ(music->channelOf("pop"), second);
    runUntil([&] { return second->state() == State::Completed; });
    EXPECT_EQ(music->channelOf("pop"), nullptr);
}

TEST_F(MusicControllerTest, ASoundTheLibraryLacksIsLoggedAndSkipped) {
    music->playSound("horseShoe", 1);
    EXPECT_TRUE(log.contains("soundError:horseShoe"));
    EXPECT_TRUE(audio->actions().empty());
    EXPECT_EQ(music->channelOf("horseShoe"), nullptr);
}

TEST_F(MusicControllerTest, WithoutAFreeChannelNothingIsKeptAndTheMusicStartsWhenOneIsFree) {
    audio->setChannelLimit(1);
    music->playSound("shower");
    // The shower holds the single channel, so this play gets none and must not leave an empty
    // entry behind.
    music->playSound("pop", 1);
    EXPECT_EQ(music->channelOf("pop"), nullptr);
    EXPECT_EQ(music->channelOf("shower")->state(), State::Playing);

    music->setIsRunning(true);
    EXPECT_EQ(music->backgroundChannel(), nullptr);
    EXPECT_TRUE(music->isRunning());

    audio->setChannelLimit(2);
    // The switch is already on, but setting it again is what retries the start. The refused
    // attempt is not recorded as a play, so the count below is 1.
    music->setIsRunning(true);
    ASSERT_NE(music->backgroundChannel(), nullptr);
    EXPECT_EQ(plays("bgAudio").size(), 1u);
}

TEST_F(MusicControllerTest, TheFirstSettingOfTheSwitchStartsTheMusicOnceOnOrOff) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first on" : "first off");
        auto fresh = std::make_shared<MusicController>();
        audio->clearActions();
        fresh->setIsRunning(first);
        // Turning the switch over and back must reuse the running track, so the three settings
        // give one play.
        fresh->setIsRunning(!first);
        fresh->setIsRunning(first);

        const auto bg = plays("bgAudio");
        ASSERT_EQ(bg.size(), 1u);
        EXPECT_EQ(bg[0].loops, MusicController::BG_LOOPS);
        EXPECT_EQ(bg[0].startMs, 0);
        // When the first setting is off the track still starts, at volume 0, and a later switch to
        // on only raises it.
        EXPECT_EQ(bg[0].volume, first ? 1 : 0);
        EXPECT_EQ(volumeOf(fresh->backgroundChannel()), first ? 1 : 0);
        // The channel would otherwise play on into the next case.
        fresh->backgroundChannel()->stop();
    }
}

TEST_F(MusicControllerTest, SwitchingOffSilencesEveryChannelAndOnBringsThemToTheGlobalVolume) {
    music->setIsRunning(true);
    music->setBgSoundVolume(0.5);
    music->playSound("shower");

    music->setIsRunning(false);
    EXPECT_EQ(bgVolume(), 0);
    EXPECT_EQ(volumeOf("shower"), 0);

    music->playSound("pop", 1);
    EXPECT_EQ(plays("pop").at(0).volume, 0) << "a sound started while off starts silent";

    music->setIsRunning(true);
    EXPECT_EQ(bgVolume(), 0.5);
    EXPECT_EQ(volumeOf("shower"), 0.5);
    // Switching on gives the channels the global volume and not the one they started with: this
    // sound began at 0 and now has 0.5.
    EXPECT_EQ(volumeOf("pop"), 0.5);
    EXPECT_EQ(music->backgroundChannel()->soundTransform().pan, 0);
}

/// A library with "pop" but without the background track.
using NoMusicTest = testing::SoundTest;

TEST_F(NoMusicTest, WithoutTheBackgroundTrackTheSwitchCannotChange) {
    addSound("pop");
    auto music = std::make_shared<MusicController>();

    music->setIsRunning(false);
    // With no track to start, the setting is refused and the switch stays on, so later sounds are
    // still heard at the global volume.
    EXPECT_TRUE(music->isRunning());
    EXPECT_EQ(music->backgroundChannel(), nullptr);
    music->setBgSoundVolume(0.4);
    music->playSound("pop", 1);
    EXPECT_EQ(plays("pop").at(0).volume, 0.4);
}

TEST_F(MusicControllerTest, SettingTheVolumeBeforeTheMusicStartedKeepsItForTheMusic) {
    music->playSound("shower");
    music->setBgSoundVolume(0.3);
    EXPECT_TRUE(log.contains("setBgSoundVolume 0.3"));
    // The volume is kept in the controller itself, so it can be set before there is a background
    // channel, and the music then starts with it.
    EXPECT_EQ(music->volume(), 0.3);
    EXPECT_EQ(music->backgroundChannel(), nullptr);
    EXPECT_EQ(volumeOf("shower"), 0.3);

    music->setIsRunning(true);
    EXPECT_EQ(plays("bgAudio").at(0).volume, 0.3);
    EXPECT_EQ(bgVolume(), 0.3);
}

TEST_F(MusicControllerTest, AVolumeOutsideZeroToOneIsBroughtIntoRange) {
    // Not-a-number compares false with both bounds and would slip through a plain clamp, so it
    // needs its own rule and becomes 0.
    const std::pair<double, double> cases[] = {{1.5, 1}, {-0.2, 0}, {std::nan(""), 0}};
    for (const auto& [given, used] : cases) {
        music->setBgSoundVolume(given);
        EXPECT_EQ(music->volume(), used) << given;
    }
    // The log shows the value as given, before it is brought into range.
    EXPECT_TRUE(log.contains("setBgSoundVolume 1.5"));
    EXPECT_TRUE(log.contains("[MusicController] a volume runs from 0 to 1; using 1"));
}

TEST_F(MusicControllerTest, OneChannelsVolumeIgnoresTheGlobalVolumeButNotTheSwitch) {
    music->setIsRunning(true);
    music->setBgSoundVolume(0.5);
    music->playSound("shower");

    music->setSoundVolume("shower", 0.8);
    EXPECT_EQ(volumeOf("shower"), 0.8);
    EXPECT_EQ(bgVolume(), 0.5);

    music->setIsRunning(false);
    music->setSoundVolume("shower", 0.8);
    // While the switch is off, a volume set for one sound must not make it audible.
    EXPECT_EQ(volumeOf("shower"), 0);
    music->setSoundVolume("towel", 1); // not playing: nothing happens
}

TEST_F(MusicControllerTest, MuteThenUnmuteWithTheMusicOnEndsAtFullVolume) {
    music->setIsRunning(true);
    music->setBgSoundVolume(0.5); // as the slider would
    music->playSound("shower");

    music->muteSound(0);
    // Muting notes whether the music was on, and unmuting relies on that note.
    EXPECT_TRUE(music->previousSoundState());
    EXPECT_EQ(bgVolume(), 0);
    EXPECT_EQ(volumeOf("shower"), 0);

    music->muteSound(1);
    // Unmuting goes to full volume and does not return to the 0.5 set before.
    EXPECT_EQ(music->volume(), 1);
    EXPECT_EQ(bgVolume(), 1);
    EXPECT_EQ(volumeOf("shower"), 1);
}

TEST_F(MusicControllerTest, MuteThenUnmuteWithTheMusicOffChangesNothing) {
    music->setIsRunning(true);
    music->setBgSoundVolume(0.5);
    music->playSound("shower");
    music->setIsRunning(false);

    music->muteSound(0);
    EXPECT_FALSE(music->previousSoundState());
    // The mute noted that the music was off, so unmuting leaves both the switch and the stored 0.5
    // alone, and that 0.5 is what the later switch to on uses.
    music->muteSound(1);
    EXPECT_EQ(music->volume(), 0.5);
    EXPECT_EQ(bgVolume(), 0);
    EXPECT_EQ(volumeOf("shower"), 0);

    music->setIsRunning(true);
    EXPECT_EQ(bgVolume(), 0.5);
}

TEST_F(MusicControllerTest, TheSingleControllerIsWhatTheFrameworkPlaysThrough) {
    MusicController& single = MusicController::getInstance();
    EXPECT_EQ(&single, &MusicController::getInstance());

    ISoundPlayer::install(single.shared_from_this());
    ISoundPlayer::play("pop", 1);
    // The installed player is shared by the whole program, so it is taken out before the checks,
    // one of which can end the test early.
    ISoundPlayer::install(nullptr);

    const auto pops = plays("pop");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].loops, 1);
    EXPECT_EQ(single.channelOf("pop")->state(), State::Playing);
    // The single controller lives on after this test, so its sound is stopped here.
    single.stopSound("pop");
}

} // namespace
} // namespace game
