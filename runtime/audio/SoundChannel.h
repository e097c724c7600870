#pragma once

#include "runtime/audio/AudioBackend.h"
#include "runtime/audio/SoundTransform.h"
#include "runtime/core/EventDispatcher.h"

#include <string>

namespace rt {

/// One play of a sound, made by `Sound::play`.
///
/// Sends `Event::SOUND_COMPLETE` between frames when the sound has played its count to the end,
/// never after `stop()`. A playing channel is kept alive by the audio service, so it completes
/// even when the game drops its pointer.
class SoundChannel : public EventDispatcher {
public:
    enum class State { Playing, Stopped, Completed };

    /// Stops the sound at once; no SOUND_COMPLETE follows. Does nothing once it is over.
    void stop();
    /// Where the sound is, in ms from its start; frozen when stopped, the end when completed.
    double position() const;
    SoundTransform soundTransform() const { return m_transform; }
    /// Changes volume and pan (only what differs reaches the device); kept, but silent, once over.
    void setSoundTransform(const SoundTransform& transform);

    State state() const { return m_state; }
    /// The library name of the sound.
    const std::string& name() const { return m_name; }

private:
    friend class Audio;

    SoundChannel(ChannelId id, std::string name, SoundTransform transform, double lengthMs)
        : m_id(id), m_name(std::move(name)), m_transform(transform), m_lengthMs(lengthMs) {}

    ChannelId m_id = 0;
    std::string m_name;
    SoundTransform m_transform;
    double m_lengthMs = 0;
    State m_state = State::Playing;
    double m_finalPosition = 0;
};

} // namespace rt
