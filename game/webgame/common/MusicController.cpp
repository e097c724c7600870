/*
 * Turns sound names into playing channels and keeps their loudness in line with one switch and one
 * volume. The background track has a channel of its own, while effects sit in a table with one
 * channel per name. Changes of the switch or the volume are pushed to the kept channels at once,
 * and a new effect takes the current level as it starts.
 */
#include "game/webgame/common/MusicController.h"

#include "game/webgame/common/NumberText.h"
#include "runtime/core/Library.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

/// The library of the running game, or null.
rt::Library* library() {
    auto* runtime = rt::Runtime::current();
    return runtime ? &runtime->library() : nullptr;
}

} // namespace

MusicController& MusicController::getInstance() {
    // Never destroyed: channels may still send notices while the process exits.
    static const auto* instance = new std::shared_ptr<MusicController>(std::make_shared<MusicController>());
    return **instance;
}

rt::Sound* MusicController::backgroundSound() {
    if (!m_bgSound) {
        if (auto* lib = library(); lib && lib->hasSound(BG_SOUND))
            m_bgSound = rt::Sound::fromLibrary(*lib, BG_SOUND);
    }
    return m_bgSound.get();
}

void MusicController::setVolume(rt::SoundChannel& channel, double volume) {
    rt::SoundTransform transform = channel.soundTransform();
    transform.volume = volume;
    channel.setSoundTransform(transform);
}

void MusicController::applyToTable() {
    for (const auto& [name, channel] : m_soundMap)
        setVolume(*channel, effectVolume());
}

void MusicController::setIsRunning(bool value) {
    rt::Sound* background = backgroundSound();
    if (!background)
        return;
    m_isRunning = value;
    // Off is volume 0 and not a stop, so the track runs on silently and is heard from its current
    // position when switched on again.
    const rt::SoundTransform look{value ? m_volumeSize : 0, 0};
    // Started by the first setting; when no channel was free, the next setting tries again.
    if (!m_bgChannel)
        m_bgChannel = background->play(0, BG_LOOPS, look);
    if (m_bgChannel)
        m_bgChannel->setSoundTransform(look);
    applyToTable();
}

void MusicController::setBgSoundVolume(double value) {
    rt::Log::write("setBgSoundVolume " + NumberText::shortest(value));
    // NaN is caught first, because std::clamp would hand it back unchanged. Otherwise 1.5 becomes
    // 1 and -0.2 becomes 0.
    double volume = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    // NaN is unequal to every number, so a NaN input is logged here too.
    if (volume != value)
        rt::Log::write("[MusicController] a volume runs from 0 to 1; using " + NumberText::shortest(volume));
    m_volumeSize = volume;
    // While the switch is off the volume is only stored; setIsRunning(true) brings it to the
    // background channel later.
    if (m_isRunning && m_bgChannel)
        m_bgChannel->setSoundTransform({volume, 0});
    applyToTable();
}

void MusicController::playSound(const std::string& name, int loop) {
    rt::Library* lib = library();
    const std::shared_ptr<rt::Sound> sound =
        lib && lib->hasSound(name) ? rt::Sound::fromLibrary(*lib, name) : nullptr;
    if (!sound) {
        rt::Log::write("soundError:" + name);
        return;
    }
    const auto channel = sound->play(0, loop == UNTIL_STOPPED ? ENDLESS_LOOPS : loop, {effectVolume(), 0});
    if (!channel) {
        rt::Log::write("[MusicController] no free channel for \"" + name + "\"");
        return;
    }
    if (loop != 0 && loop != UNTIL_STOPPED)
        channel->addEventListener(rt::Event::SOUND_COMPLETE, this, &MusicController::__soundComplete);
    // From here on, stopSound and volume changes for this name reach the new channel only.
    m_soundMap[name] = channel;
    setVolume(*channel, effectVolume());
}

void MusicController::__soundComplete(rt::Event& event) {
    auto* channel = event.currentTarget();
    if (!channel)
        return;
    channel->removeEventListener(rt::Event::SOUND_COMPLETE, this, &MusicController::__soundComplete);
    // By the channel, not the name: a newer play of the same name stays.
    std::erase_if(m_soundMap, [channel](const auto& entry) { return entry.second.get() == channel; });
}

void MusicController::stopSound(const std::string& name) {
    const auto it = m_soundMap.find(name);
    if (it == m_soundMap.end())
        return;
    // The copy keeps the channel alive, since the erase drops the table's reference and makes the
    // iterator invalid.
    const auto channel = it->second;
    m_soundMap.erase(it);
    channel->removeEventListener(rt::Event::SOUND_COMPLETE, this, &MusicController::__soundComplete);
    channel->stop();
}

void MusicController::setSoundVolume(const std::string& name, double value) {
    // The value is not stored, so the next change of the switch or the global volume puts this
    // channel back to effectVolume.
    if (const auto it = m_soundMap.find(name); it != m_soundMap.end())
        setVolume(*it->second, m_isRunning ? value : 0);
}

void MusicController::muteSound(int value) {
    // Only a mute takes the snapshot, so flipping the switch between mute and unmute does not
    // change whether the unmute acts. Before the first mute it is false, and an unmute does
    // nothing.
    if (value == 0)
        m_previousSoundState = m_isRunning;
    if (m_previousSoundState)
        setBgSoundVolume(value);
}

std::shared_ptr<rt::SoundChannel> MusicController::channelOf(const std::string& name) const {
    const auto it = m_soundMap.find(name);
    return it == m_soundMap.end() ? nullptr : it->second;
}

} // namespace game
