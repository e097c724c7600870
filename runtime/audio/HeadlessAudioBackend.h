#pragma once

#include "runtime/audio/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace rt {

/// One thing the game asked of the headless backend.
struct AudioAction {
    enum class Kind { Play, Stop, Volume, Pan };

    Kind kind = Kind::Play;
    ChannelId channel = 0;
    /// The library name the channel was started with.
    std::string name;
    /// Play: the request as given.
    double startMs = 0;
    int loops = 0;
    /// Play and Volume: the volume; Play and Pan: the pan.
    double volume = 1;
    double pan = 0;
    /// The runtime clock when it was asked.
    double atMs = 0;
};

/// A backend without a device: it plays nothing, keeps a list of every play, stop and volume
/// or pan change, and lets each channel end on the runtime clock after the sound's real length
/// times its play count. WAV lengths come from the file headers; tests may set lengths of
/// their own.
class HeadlessAudioBackend final : public AudioBackend {
public:
    static constexpr int kDefaultChannelLimit = 32;

    std::optional<SoundId> load(const std::string& path) override;
    double length(SoundId sound) const override;
    std::optional<ChannelId> play(SoundId sound, const PlayRequest& request) override;
    void stop(ChannelId channel) override;
    void setVolume(ChannelId channel, double volume) override;
    void setPan(ChannelId channel, double pan) override;
    double position(ChannelId channel) const override;
    std::vector<ChannelId> takeFinished() override;

    /// How many channels may play at once.
    void setChannelLimit(int limit) { m_channelLimit = limit; }
    /// Makes `path` a sound of `lengthMs` without reading any file (a load of it succeeds).
    void setSoundLength(const std::string& path, double lengthMs);

    /// Everything asked so far, in order.
    const std::vector<AudioAction>& actions() const { return m_actions; }
    void clearActions() { m_actions.clear(); }
    /// Channels taken now (playing, or ended but not yet reported).
    int channelsInUse() const { return int(m_channels.size()); }

private:
    struct Channel {
        std::string name;
        double startedAt = 0;
        double startMs = 0;
        /// One play, from startMs to the end of the sound.
        double playMs = 0;
        double endsAt = 0;
    };

    void record(AudioAction::Kind kind, ChannelId id, const Channel& channel, double volume, double pan);

    int m_channelLimit = kDefaultChannelLimit;
    std::map<std::string, std::optional<SoundId>> m_byPath;
    std::map<std::string, double> m_presetLengths;
    std::vector<double> m_lengths;
    std::map<ChannelId, Channel> m_channels;
    ChannelId m_nextChannel = 1;
    std::vector<AudioAction> m_actions;
};

} // namespace rt
