#pragma once

#include "game/webgame/interfaces/ISoundPlayer.h"
#include "runtime/audio/Sound.h"
#include "runtime/audio/SoundChannel.h"
#include "runtime/core/Event.h"

#include <climits>
#include <map>
#include <memory>
#include <string>

namespace game {

/// The one place where the game plays sound: the looping background track "bgAudio" and the
/// named effects of the steps and tools. One global volume and one on/off switch apply to
/// every channel; switching off and muting only turn volumes down to 0.
///
/// Sounds are looked up by name in the current runtime's library. The game uses the single
/// controller of `getInstance` and installs it with
/// `ISoundPlayer::install(MusicController::getInstance().shared_from_this())`. A controller
/// must be owned by a shared pointer, so that the channels' notices hold it weakly.
class MusicController : public ISoundPlayer, public std::enable_shared_from_this<MusicController> {
public:
    /// The library name of the background track.
    static constexpr const char* BG_SOUND = "bgAudio";
    /// Repeats of the background track.
    static constexpr int BG_LOOPS = 9999;
    /// The repeat count a sound started until stopped is played with.
    static constexpr int ENDLESS_LOOPS = INT_MAX;

    /// The single controller, made on first use and never destroyed.
    static MusicController& getInstance();

    /// A controller of its own, with the switch on and the volume 1 (the game uses `getInstance`).
    MusicController() = default;
    MusicController(const MusicController&) = delete;
    MusicController& operator=(const MusicController&) = delete;

    /// The running switch: when off, every channel plays at volume 0.
    bool isRunning() const { return m_isRunning; }
    /// Sets the switch, unless the library has no background track (then nothing changes). The
    /// first setting, on or off, starts the background track; every setting brings the
    /// background channel to the global volume (on) or 0 (off), and every named channel too.
    void setIsRunning(bool value);

    /// The global volume, 0 to 1 (values outside are brought into range, with a log line).
    /// Logged as "setBgSoundVolume <value>"; applied to the background channel while running
    /// and to every named channel (0 while not running).
    void setBgSoundVolume(double value);
    double volume() const { return m_volumeSize; }

    /// Plays `name` from its start `loop` times (UNTIL_STOPPED: until stopped), at the global
    /// volume (0 while not running), and keeps its channel under the name: until it ends when
    /// it was given a count, else until `stopSound`. A channel already kept under the name is
    /// replaced there and plays on. A name the library lacks is logged as "soundError:<name>";
    /// when no channel is free nothing is kept.
    void playSound(const std::string& name, int loop = UNTIL_STOPPED) override;
    /// Stops the channel kept under `name` and forgets it; nothing when there is none.
    void stopSound(const std::string& name) override;
    /// The channel kept under `name` plays at `value` (0 while not running); the global volume
    /// is not applied. Nothing when there is none.
    void setSoundVolume(const std::string& name, double value);

    /// The game-wide mute: 0 mutes, 1 unmutes. Muting remembers the switch; while it was on,
    /// the global volume becomes the value (unmuting gives 1, whatever it was before). With the
    /// music switched off at the mute, neither the mute nor the next unmute changes anything.
    void muteSound(int value);
    /// The switch as the last mute found it.
    bool previousSoundState() const { return m_previousSoundState; }

    /// The channel kept under `name`, or null.
    std::shared_ptr<rt::SoundChannel> channelOf(const std::string& name) const;
    /// The background channel, or null before the track started.
    const std::shared_ptr<rt::SoundChannel>& backgroundChannel() const { return m_bgChannel; }

private:
    /// The background track, looked up in the library until it is found.
    rt::Sound* backgroundSound();
    /// What a named channel plays at: the global volume while running, else 0.
    double effectVolume() const { return m_isRunning ? m_volumeSize : 0; }
    void applyToTable();
    static void setVolume(rt::SoundChannel& channel, double volume);

    void __soundComplete(rt::Event& event);

    bool m_isRunning = true;
    std::shared_ptr<rt::Sound> m_bgSound;
    std::shared_ptr<rt::SoundChannel> m_bgChannel;
    double m_volumeSize = 1;
    bool m_previousSoundState = false;
    std::map<std::string, std::shared_ptr<rt::SoundChannel>, std::less<>> m_soundMap;
};

} // namespace game
