/*
 * Simulates playback by arithmetic on the scheduler's clock. A load turns a path into an index
 * into the list of lengths, play stores when the channel began and when it will end, and position
 * and takeFinished compare those times with the present. Nothing ends by itself: a channel stays
 * in the map, and counts against the limit, until stop or takeFinished removes it. Requests that
 * reach a channel are also appended to the action list.
 */
#include "runtime/audio/HeadlessAudioBackend.h"

#include "runtime/audio/WavHeader.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

/// Frame times are thirds of milliseconds: an end due "now" must not miss by a rounding error.
constexpr double kTolerance = 1e-6;

double now() {
    return Scheduler::instance().now();
}

} // namespace

// Has to come before the first load of the path: once load has cached an answer, a later preset
// does not change it.
void HeadlessAudioBackend::setSoundLength(const std::string& path, double lengthMs) {
    m_presetLengths[path] = std::max(0.0, lengthMs);
}

std::optional<SoundId> HeadlessAudioBackend::load(const std::string& path) {
    if (auto cached = m_byPath.find(path); cached != m_byPath.end())
        return cached->second;
    std::optional<double> length;
    if (auto preset = m_presetLengths.find(path); preset != m_presetLengths.end()) {
        length = preset->second;
    } else if (auto header = WavHeader::read(path); header.format) {
        length = header.format->lengthMs();
    } else {
        Log::write("Audio: cannot load sound file \"" + path + "\": " + header.error);
    }
    std::optional<SoundId> id;
    // Ids are positions in m_lengths, so entries must not be removed or reordered. A failure
    // leaves the id empty and is cached that way, so it is neither retried nor logged again.
    if (length) {
        id = SoundId(m_lengths.size());
        m_lengths.push_back(*length);
    }
    m_byPath.emplace(path, id);
    return id;
}

double HeadlessAudioBackend::length(SoundId sound) const {
    return sound < m_lengths.size() ? m_lengths[sound] : 0;
}

std::optional<ChannelId> HeadlessAudioBackend::play(SoundId sound, const PlayRequest& request) {
    if (sound >= m_lengths.size() || channelsInUse() >= m_channelLimit)
        return std::nullopt;
    const double length = m_lengths[sound];
    Channel channel;
    channel.name = request.name;
    channel.startedAt = now();
    channel.startMs = std::clamp(std::isfinite(request.startMs) ? request.startMs : 0.0, 0.0, length);
    channel.playMs = length - channel.startMs;
    // A 1000 ms sound started at 400 with loops 3 has playMs 600 and ends 1800 ms after its start,
    // because each repeat begins at 400 again.
    channel.endsAt = channel.startedAt + channel.playMs * playCount(request.loops);
    const ChannelId id = m_nextChannel++;
    AudioAction action{.kind = AudioAction::Kind::Play,
                       .channel = id,
                       .name = request.name,
                       .startMs = request.startMs,
                       .loops = request.loops,
                       .volume = request.volume,
                       .pan = request.pan,
                       .atMs = channel.startedAt};
    m_actions.push_back(std::move(action));
    m_channels.emplace(id, std::move(channel));
    return id;
}

void HeadlessAudioBackend::record(AudioAction::Kind kind, ChannelId id, const Channel& channel, double volume,
                                  double pan) {
    m_actions.push_back(
        {.kind = kind, .channel = id, .name = channel.name, .volume = volume, .pan = pan, .atMs = now()});
}

void HeadlessAudioBackend::stop(ChannelId channel) {
    auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return;
    // Recorded before the erase, which destroys the name the record copies.
    record(AudioAction::Kind::Stop, channel, it->second, 0, 0);
    m_channels.erase(it);
}

void HeadlessAudioBackend::setVolume(ChannelId channel, double volume) {
    if (auto it = m_channels.find(channel); it != m_channels.end())
        record(AudioAction::Kind::Volume, channel, it->second, volume, 0);
}

void HeadlessAudioBackend::setPan(ChannelId channel, double pan) {
    if (auto it = m_channels.find(channel); it != m_channels.end())
        record(AudioAction::Kind::Pan, channel, it->second, 0, pan);
}

double HeadlessAudioBackend::position(ChannelId channel) const {
    auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return 0;
    const Channel& c = it->second;
    const double elapsed = now() - c.startedAt;
    // An ended channel rests at the end of the sound until it is reported. The playMs test also
    // keeps a zero divisor away from fmod.
    if (elapsed + kTolerance >= c.endsAt - c.startedAt || c.playMs <= 0)
        return c.startMs + c.playMs;
    // With startMs 400 and playMs 600, 1300 ms after the start gives 400 + 100 = 500.
    return c.startMs + std::fmod(elapsed, c.playMs);
}

std::vector<ChannelId> HeadlessAudioBackend::takeFinished() {
    std::vector<std::pair<double, ChannelId>> ended;
    for (const auto& [id, channel] : m_channels) {
        if (channel.endsAt <= now() + kTolerance)
            ended.emplace_back(channel.endsAt, id);
    }
    // Sorts by end time, then by id for equal times. The map alone would give the order of
    // starting, and a short sound can end before a longer one started earlier.
    std::sort(ended.begin(), ended.end());
    std::vector<ChannelId> ids;
    ids.reserve(ended.size());
    for (const auto& [endsAt, id] : ended) {
        m_channels.erase(id);
        ids.push_back(id);
    }
    return ids;
}

} // namespace rt
