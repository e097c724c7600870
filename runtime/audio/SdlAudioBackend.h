#pragma once

#include "runtime/audio/AudioBackend.h"

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace rt {

/// Plays sounds on the audio device through SDL2_mixer: 44.1 kHz stereo, `kChannels` sounds at
/// once. A play from an offset plays a view of the loaded samples that begins there, so every
/// repeat begins at the offset too. Ends are noticed on the mixer's thread and handed to the
/// runtime thread by `takeFinished`. Only one can be open at a time.
class SdlAudioBackend final : public AudioBackend {
public:
    static constexpr int kChannels = 32;
    static constexpr int kFrequency = 44100;

    /// Opens the audio device (SDL_AUDIODRIVER picks the driver); null, with a log line giving
    /// SDL's reason, when it cannot.
    static std::unique_ptr<SdlAudioBackend> open();
    /// The device's backend when it opens; otherwise a headless one, so the game plays silently.
    static std::unique_ptr<AudioBackend> openOrHeadless();

    ~SdlAudioBackend() override;

    std::optional<SoundId> load(const std::string& path) override;
    double length(SoundId sound) const override;
    std::optional<ChannelId> play(SoundId sound, const PlayRequest& request) override;
    void stop(ChannelId channel) override;
    void setVolume(ChannelId channel, double volume) override;
    void setPan(ChannelId channel, double pan) override;
    double position(ChannelId channel) const override;
    std::vector<ChannelId> takeFinished() override;

private:
    using Clock = std::chrono::steady_clock;

    struct Loaded {
        Mix_Chunk* chunk = nullptr;
        double lengthMs = 0;
    };
    struct Playing {
        /// The mixer channel the play holds until it is reported or stopped.
        int slot = -1;
        /// False when there was nothing left to play (a start at the end): the mixer never had it.
        bool onMixer = false;
        /// The view of the samples from the start offset; null when playing the whole chunk.
        Mix_Chunk* view = nullptr;
        double startMs = 0;
        double playMs = 0;
        int plays = 1;
        Clock::time_point startedAt;
    };

    SdlAudioBackend(int frequency, int frameBytes);
    static void onChannelFinished(int slot);
    /// Frees the mixer channel and the view of a channel that is over.
    void release(ChannelId id, Playing& playing);

    int m_frequency = kFrequency;
    int m_frameBytes = 4;
    std::map<std::string, std::optional<SoundId>> m_byPath;
    std::vector<Loaded> m_sounds;
    std::map<ChannelId, Playing> m_playing;
    ChannelId m_nextChannel = 1;

    /// Shared with the mixer's thread: which play owns each mixer channel, and the plays that
    /// ended there. Never held while calling into SDL_mixer (the mixer calls back under its own lock).
    std::mutex m_mutex;
    std::array<ChannelId, kChannels> m_slotOwner{};
    std::vector<ChannelId> m_finished;
};

} // namespace rt
