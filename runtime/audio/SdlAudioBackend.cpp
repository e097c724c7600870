/*
 * Plays loaded samples on SDL_mixer channels, called slots here, and passes their ends from the
 * mixer's thread to the runtime thread. A play claims a slot by writing its id into m_slotOwner;
 * the mixer's callback turns the slot back into that id and queues it in m_finished. The slot
 * stays claimed until takeFinished collects the notice or stop gives it up, which keeps one play's
 * end from being credited to the next. The mutex guards m_slotOwner and m_finished, while the list
 * of plays and the loaded sounds belong to the runtime thread.
 */
#include "runtime/audio/SdlAudioBackend.h"

#include "runtime/audio/HeadlessAudioBackend.h"
#include "runtime/audio/WavHeader.h"
#include "runtime/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace rt {

namespace {

/// The open backend, for the mixer's finished-channel callback (a plain function).
std::atomic<SdlAudioBackend*> g_open{nullptr};

// Scales to the mixer's integer range, where MIX_MAX_VOLUME is 128: 0.5 becomes 64.
int mixerVolume(double volume) {
    return int(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

/// Linear pan in the runtime family's manner: the far side fades, the near side stays full.
void applyPan(int slot, double pan) {
    pan = std::clamp(pan, -1.0, 1.0);
    // A pan of 0.5 gives left 128 (127.5 rounded up) and right 255.
    const auto left = Uint8(std::lround(255 * (pan > 0 ? 1 - pan : 1.0)));
    const auto right = Uint8(std::lround(255 * (pan < 0 ? 1 + pan : 1.0)));
    Mix_SetPanning(slot, left, right); // full on both sides removes the effect
}

} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (g_open.load()) {
        Log::write("Audio: the sound device is already open");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::write(std::string("Audio: cannot start SDL audio: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::write(std::string("Audio: cannot open the sound device: ") + Mix_GetError());
        // Balances the successful init above; no backend exists yet whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may open with other values than those asked for, and loaded samples are converted
    // to what it uses, so lengths and offsets must be computed from these.
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kChannels);
    // Bytes of one sample across all channels: 16-bit stereo gives 2 * 2 = 4. It is kept at 1 or
    // more because load and play divide by it.
    const int frameBytes = std::max(1, channels * int(SDL_AUDIO_BITSIZE(format) / 8));
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(frequency, frameBytes));
    // Published before the callback is registered, so the callback finds the backend from its
    // first call.
    g_open.store(backend.get());
    Mix_ChannelFinished(&SdlAudioBackend::onChannelFinished);
    Log::write(std::string("Audio: sound device open (") + SDL_GetCurrentAudioDriver() + ", " +
               std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels)");
    return backend;
}

std::unique_ptr<AudioBackend> SdlAudioBackend::openOrHeadless() {
    if (auto device = open())
        return device;
    Log::write("Audio: no sound device; the game plays silently");
    return std::make_unique<HeadlessAudioBackend>();
}

// The length computed in load divides by the frequency, so a value of 0 or less is replaced by the
// rate that was asked for.
SdlAudioBackend::SdlAudioBackend(int frequency, int frameBytes)
    : m_frequency(frequency > 0 ? frequency : kFrequency), m_frameBytes(frameBytes) {}

SdlAudioBackend::~SdlAudioBackend() {
    // The order matters: first no more notices, then silence, then the views, then the chunks
    // whose samples those views point into, and the device last. Freeing a view leaves the samples
    // themselves alone.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [id, playing] : m_playing) {
        if (playing.view)
            Mix_FreeChunk(playing.view);
    }
    for (const Loaded& sound : m_sounds)
        Mix_FreeChunk(sound.chunk);
    Mix_CloseAudio();
    g_open.store(nullptr);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::onChannelFinished(int slot) {
    SdlAudioBackend* self = g_open.load();
    if (!self || slot < 0 || slot >= kChannels)
        return;
    std::lock_guard lock(self->m_mutex);
    // An owner of 0 means that stop has given up the slot, so its halt queues nothing.
    if (const ChannelId owner = self->m_slotOwner[std::size_t(slot)])
        self->m_finished.push_back(owner);
}

std::optional<SoundId> SdlAudioBackend::load(const std::string& path) {
    if (auto cached = m_byPath.find(path); cached != m_byPath.end())
        return cached->second;
    std::optional<SoundId> id;
    // The same check as the headless backend, so a sound that plays here plays there too.
    if (auto header = WavHeader::read(path); !header.format) {
        Log::write("Audio: cannot load sound file \"" + path + "\": " + header.error);
    } else if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str()); !chunk) {
        Log::write("Audio: cannot load sound file \"" + path + "\": " + Mix_GetError());
    } else {
        // With 4-byte frames at 44100 Hz, 176400 bytes are 44100 frames, or 1000 ms.
        const double frames = double(chunk->alen / Uint32(m_frameBytes));
        id = SoundId(m_sounds.size());
        m_sounds.push_back({chunk, frames * 1000.0 / m_frequency});
    }
    m_byPath.emplace(path, id);
    return id;
}

double SdlAudioBackend::length(SoundId sound) const {
    return sound < m_sounds.size() ? m_sounds[sound].lengthMs : 0;
}

std::optional<ChannelId> SdlAudioBackend::play(SoundId sound, const PlayRequest& request) {
    if (sound >= m_sounds.size())
        return std::nullopt;
    const Loaded& loaded = m_sounds[sound];
    // Used up even if the play then fails: ids may have gaps but do not repeat. They start at 1
    // because 0 marks a free slot.
    const ChannelId id = m_nextChannel++;

    // A mixer channel counts as free once its last play was reported or stopped, so a notice
    // still on its way can never be taken for the new play.
    int slot = -1;
    {
        std::lock_guard lock(m_mutex);
        auto free = std::find(m_slotOwner.begin(), m_slotOwner.end(), ChannelId{0});
        if (free == m_slotOwner.end())
            return std::nullopt;
        *free = id;
        slot = int(free - m_slotOwner.begin());
    }

    Playing playing;
    playing.startMs =
        std::clamp(std::isfinite(request.startMs) ? request.startMs : 0.0, 0.0, loaded.lengthMs);
    playing.playMs = loaded.lengthMs - playing.startMs;
    playing.plays = playCount(request.loops);
    playing.startedAt = Clock::now();
    const Uint32 frame = Uint32(m_frameBytes);
    const Uint32 totalFrames = loaded.chunk->alen / frame;
    // Whole frames keep the left and right samples in step: 250 ms at 44100 Hz is frame 11025. The
    // cap keeps the offset within the chunk.
    const auto offsetFrames =
        std::min<Uint32>(totalFrames, Uint32(std::floor(playing.startMs * m_frequency / 1000.0)));

    playing.slot = slot;
    if (offsetFrames >= totalFrames) {
        // Nothing left to play: it ends at once, reported like any other end.
        {
            std::lock_guard lock(m_mutex);
            m_finished.push_back(id);
        }
        m_playing.emplace(id, playing);
        return id;
    }

    Mix_Chunk* chunk = loaded.chunk;
    if (offsetFrames > 0) {
        // The view points into the loaded samples and copies nothing, so the chunk must outlive
        // it.
        playing.view = Mix_QuickLoad_RAW(loaded.chunk->abuf + offsetFrames * frame,
                                         (totalFrames - offsetFrames) * frame);
        if (!playing.view) {
            Log::write("Audio: cannot play \"" + request.name + "\" from " + std::to_string(playing.startMs) +
                       " ms: " + Mix_GetError());
            std::lock_guard lock(m_mutex);
            m_slotOwner[std::size_t(slot)] = 0;
            return std::nullopt;
        }
        chunk = playing.view;
    }
    // Effects end with a channel's last play, and a free channel plays nothing: set them first.
    Mix_Volume(slot, mixerVolume(request.volume));
    applyPan(slot, request.pan);
    // The mixer counts repeats after the first play.
    if (Mix_PlayChannel(slot, chunk, playing.plays - 1) < 0) {
        Log::write("Audio: cannot play \"" + request.name + "\": " + Mix_GetError());
        if (playing.view)
            Mix_FreeChunk(playing.view);
        std::lock_guard lock(m_mutex);
        m_slotOwner[std::size_t(slot)] = 0;
        return std::nullopt;
    }
    playing.onMixer = true;
    // A very short sound may already have ended on the mixer's thread. Its notice waits in
    // m_finished, and takeFinished, which runs on this same thread, finds the entry made here.
    m_playing.emplace(id, playing);
    return id;
}

// Call it without holding the mutex: it takes the lock itself, and frees the view only after
// letting go, since Mix_FreeChunk takes the mixer's own lock.
void SdlAudioBackend::release(ChannelId id, Playing& playing) {
    {
        std::lock_guard lock(m_mutex);
        if (m_slotOwner[std::size_t(playing.slot)] == id)
            m_slotOwner[std::size_t(playing.slot)] = 0;
    }
    if (playing.view) {
        Mix_FreeChunk(playing.view);
        playing.view = nullptr;
    }
}

void SdlAudioBackend::stop(ChannelId channel) {
    auto it = m_playing.find(channel);
    if (it == m_playing.end())
        return;
    Playing playing = it->second;
    m_playing.erase(it);
    // Disown first: the halt calls back, and that notice must not count as an end.
    {
        std::lock_guard lock(m_mutex);
        m_slotOwner[std::size_t(playing.slot)] = 0;
    }
    if (playing.onMixer)
        Mix_HaltChannel(playing.slot);
    // Freed only after the halt, because the mixer reads from the view until then.
    if (playing.view)
        Mix_FreeChunk(playing.view);
}

void SdlAudioBackend::setVolume(ChannelId channel, double volume) {
    if (auto it = m_playing.find(channel); it != m_playing.end() && it->second.onMixer)
        Mix_Volume(it->second.slot, mixerVolume(volume));
}

void SdlAudioBackend::setPan(ChannelId channel, double pan) {
    if (auto it = m_playing.find(channel); it != m_playing.end() && it->second.onMixer)
        applyPan(it->second.slot, pan);
}

double SdlAudioBackend::position(ChannelId channel) const {
    auto it = m_playing.find(channel);
    if (it == m_playing.end())
        return 0;
    const Playing& p = it->second;
    // The device plays in real time; this is the time since the start, without its latency.
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - p.startedAt).count();
    // After the last play the position stays at the end of the sound. Before that, repeats fold
    // back: startMs 400 and playMs 600 give 500 after 1300 ms.
    if (p.playMs <= 0 || elapsed >= p.playMs * p.plays)
        return p.startMs + p.playMs;
    return p.startMs + std::fmod(elapsed, p.playMs);
}

std::vector<ChannelId> SdlAudioBackend::takeFinished() {
    std::vector<ChannelId> notices;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole queue at once keeps the lock short, and release below needs the mutex
        // unlocked.
        notices.swap(m_finished);
    }
    std::vector<ChannelId> ended;
    for (const ChannelId id : notices) {
        auto it = m_playing.find(id);
        if (it == m_playing.end())
            continue; // stopped since
        release(id, it->second);
        m_playing.erase(it);
        ended.push_back(id);
    }
    return ended;
}

} // namespace rt
