#pragma once

#include <memory>
#include <string>

namespace game {

/// What the game's framework needs of the sound controller: playing a sound by name. The
/// start-up code installs the sound controller; without one, sounds are silently skipped.
class ISoundPlayer {
public:
    /// The repeat count that plays a sound until it is stopped.
    static constexpr int UNTIL_STOPPED = -1;

    virtual ~ISoundPlayer() = default;
    /// Plays the sound `name` `loop` times (UNTIL_STOPPED: until it is stopped).
    virtual void playSound(const std::string& name, int loop) = 0;
    /// Stops the sound playing under `name`; a player that keeps no channels ignores it.
    virtual void stopSound(const std::string& /*name*/) {}

    /// Makes `player` the one the framework plays through (null removes it).
    static void install(std::shared_ptr<ISoundPlayer> player);
    /// The installed player, or null.
    static ISoundPlayer* current();
    /// Plays through the installed player, if any.
    static void play(const std::string& name, int loop);
    /// Stops `name` through the installed player, if any.
    static void stop(const std::string& name);
};

} // namespace game
