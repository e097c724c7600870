#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

/// A sound file loaded by a backend; meaningful only to the backend that gave it.
using SoundId = std::uint32_t;
/// One play of a sound on a backend; a backend never gives the same id twice.
using ChannelId = std::uint64_t;

/// How many times a sound plays for the `loops` argument of `Sound::play`, as in the runtime
/// family: 0 and 1 both play it once, n > 1 plays it n times in all, a negative count once.
constexpr int playCount(int loops) {
    return loops > 1 ? loops : 1;
}

/// What one play asks of a backend.
struct PlayRequest {
    /// The sound's library name, for records and log lines.
    std::string name;
    /// Where every play of the sound begins, in ms from its start (clamped to 0 .. length).
    double startMs = 0;
    /// As given to `Sound::play`; the backend plays the sound `playCount(loops)` times.
    int loops = 0;
    /// 0 (silent) to 1 (full).
    double volume = 1;
    /// -1 (left only) to 1 (right only).
    double pan = 0;
};

/// Plays sound files on a device, or pretends to. Called on the runtime thread only; a
/// backend reports channels that played to their end from `takeFinished`, never by itself.
class AudioBackend {
public:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;
    virtual ~AudioBackend() = default;

    /// Loads the sound file at `path` once; later calls for the same path answer from the cache,
    /// a failure included. None when it cannot be read or decoded (logged once, with the reason).
    virtual std::optional<SoundId> load(const std::string& path) = 0;
    /// How long one play of the whole sound lasts, in ms.
    virtual double length(SoundId sound) const = 0;

    /// Starts playing `sound`; none when every channel is taken. The channel stays taken until
    /// it is stopped or reported by `takeFinished`.
    virtual std::optional<ChannelId> play(SoundId sound, const PlayRequest& request) = 0;
    /// Stops the channel at once and frees it; it is never reported as finished. Unknown
    /// channels are ignored.
    virtual void stop(ChannelId channel) = 0;
    /// Volume 0 to 1 of a playing channel.
    virtual void setVolume(ChannelId channel, double volume) = 0;
    /// Pan -1 to 1 of a playing channel.
    virtual void setPan(ChannelId channel, double pan) = 0;
    /// Where the channel is in its sound now, in ms from the sound's start; 0 when unknown.
    virtual double position(ChannelId channel) const = 0;

    /// The channels that played to their end since the last call, in the order they ended.
    /// They are free again.
    virtual std::vector<ChannelId> takeFinished() = 0;
};

} // namespace rt
