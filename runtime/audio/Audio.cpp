/*
 * Plays sounds through the installed backend and tracks each running channel in one map, keyed by
 * the backend's id. A play enters the map once the backend accepts it and leaves in one of two
 * ways: stop, which sends no event, or poll, which marks it completed and dispatches
 * SOUND_COMPLETE. A channel's own volume is clamped and multiplied by the master volume before the
 * backend sees it. Without a backend, play returns null and poll does nothing.
 */
#include "runtime/audio/Audio.h"

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rt {

namespace {

// NaN and infinities become 0, which is silence for a volume and the centre for a pan.
double clampUnit(double value, double low) {
    return std::isfinite(value) ? std::clamp(value, low, 1.0) : 0.0;
}

} // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::install(std::unique_ptr<AudioBackend> backend) {
    // Must run while the old backend still exists, since stopping a channel asks it for the
    // position.
    stopAll();
    m_backend = std::move(backend);
    m_masterVolume = 1;
}

double Audio::deviceVolume(double volume) const {
    return clampUnit(volume, 0) * m_masterVolume;
}

std::shared_ptr<SoundChannel> Audio::play(const std::string& name, const std::string& path, double startMs,
                                          int loops, const SoundTransform& transform) {
    if (!m_backend) {
        Log::write("Audio: no audio is installed; \"" + name + "\" is not played");
        return nullptr;
    }
    const std::optional<SoundId> sound = m_backend->load(path);
    if (!sound)
        return nullptr;
    PlayRequest request{.name = name,
                        .startMs = startMs,
                        .loops = loops,
                        .volume = deviceVolume(transform.volume),
                        .pan = clampUnit(transform.pan, -1)};
    const std::optional<ChannelId> id = m_backend->play(*sound, request);
    if (!id)
        return nullptr; // every channel is taken
    std::shared_ptr<SoundChannel> channel(new SoundChannel(*id, name, transform, m_backend->length(*sound)));
    m_playing.emplace(*id, channel);
    return channel;
}

void Audio::stop(SoundChannel& channel) {
    auto it = m_playing.find(channel.m_id);
    // The entry must be this very object, so a channel that has already ended or been stopped
    // keeps its state and final position.
    if (it == m_playing.end() || it->second.get() != &channel)
        return;
    const std::shared_ptr<SoundChannel> keep = it->second; // the erase must not destroy it yet
    m_playing.erase(it);
    // Read before the backend's stop, after which the backend no longer knows the channel and
    // would answer 0.
    channel.m_finalPosition = m_backend->position(channel.m_id);
    channel.m_state = SoundChannel::State::Stopped;
    m_backend->stop(channel.m_id);
}

void Audio::stopAll() {
    while (!m_playing.empty()) {
        const std::shared_ptr<SoundChannel> channel = m_playing.begin()->second;
        stop(*channel);
    }
}

double Audio::position(const SoundChannel& channel) const {
    return m_backend ? m_backend->position(channel.m_id) : 0;
}

void Audio::transformChanged(SoundChannel& channel, const SoundTransform& old) {
    if (!m_backend || m_playing.count(channel.m_id) == 0)
        return;
    const SoundTransform& now = channel.m_transform;
    // Compares what the backend would be given, so a volume going from 1.5 to 2 sends nothing:
    // both clamp to 1.
    if (deviceVolume(now.volume) != deviceVolume(old.volume))
        m_backend->setVolume(channel.m_id, deviceVolume(now.volume));
    if (clampUnit(now.pan, -1) != clampUnit(old.pan, -1))
        m_backend->setPan(channel.m_id, clampUnit(now.pan, -1));
}

void Audio::setMasterVolume(double volume) {
    const double clamped = clampUnit(volume, 0);
    if (clamped == m_masterVolume)
        return;
    const double before = m_masterVolume;
    m_masterVolume = clamped;
    for (const auto& [id, channel] : m_playing) {
        const double own = clampUnit(channel->m_transform.volume, 0);
        if (own * before != own * clamped)
            m_backend->setVolume(id, own * clamped);
    }
}

void Audio::poll() {
    if (!m_backend)
        return;
    for (const ChannelId id : m_backend->takeFinished()) {
        auto it = m_playing.find(id);
        // A listener run earlier in this loop may have stopped this channel; it then gets no
        // completion.
        if (it == m_playing.end())
            continue;
        const std::shared_ptr<SoundChannel> channel = it->second;
        // Erased before the event goes out, so a listener that calls stop on this channel changes
        // nothing.
        m_playing.erase(it);
        channel->m_finalPosition = channel->m_lengthMs; // every play runs to the end of the sound
        channel->m_state = SoundChannel::State::Completed;
        Event complete(Event::SOUND_COMPLETE);
        channel->dispatchEvent(complete); // a throwing listener is logged there
    }
}

void installAudio(Runtime& runtime, std::unique_ptr<AudioBackend> backend) {
    Audio::instance().install(std::move(backend));
    runtime.addBetweenFramesHook([] { Audio::instance().poll(); });
}

} // namespace rt
