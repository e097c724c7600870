#pragma once

#include "runtime/audio/AudioBackend.h"
#include "runtime/audio/SoundChannel.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace rt {

class Runtime;

/// The audio service of the process: owns the backend, keeps every playing channel alive and
/// turns the backend's ends into SOUND_COMPLETE events on the runtime thread (`poll`).
class Audio {
public:
    static Audio& instance();

    /// Plays through `backend` from now on (null: no audio). Channels of the previous backend
    /// stop without completing; the master volume returns to 1.
    void install(std::unique_ptr<AudioBackend> backend);
    /// The backend in use, or null.
    AudioBackend* backend() const { return m_backend.get(); }

    /// Sends SOUND_COMPLETE to every channel that has played to its end, in the order they
    /// ended. The runtime calls it between frames (see `installAudio`).
    void poll();

    /// Stops every playing channel; none completes.
    void stopAll();
    double masterVolume() const { return m_masterVolume; }
    /// Clamped to 0 .. 1; every playing channel follows at once.
    void setMasterVolume(double volume);
    /// Channels playing now.
    std::size_t playingCount() const { return m_playing.size(); }

private:
    friend class Sound;
    friend class SoundChannel;

    std::shared_ptr<SoundChannel> play(const std::string& name, const std::string& path, double startMs,
                                       int loops, const SoundTransform& transform);
    void stop(SoundChannel& channel);
    double position(const SoundChannel& channel) const;
    void transformChanged(SoundChannel& channel, const SoundTransform& old);
    /// The volume the backend is given for a channel's own volume.
    double deviceVolume(double volume) const;

    std::unique_ptr<AudioBackend> m_backend;
    std::map<ChannelId, std::shared_ptr<SoundChannel>> m_playing;
    double m_masterVolume = 1;
};

/// Makes `backend` the process's audio and has `runtime` deliver sound notices between
/// frames. Call once per runtime, before the first frame.
void installAudio(Runtime& runtime, std::unique_ptr<AudioBackend> backend);

} // namespace rt
