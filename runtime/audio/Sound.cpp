/*
 * Makes sounds from library names and plays them through the Audio service. The file is loaded as
 * soon as the sound is made, so a missing or unreadable one shows up as null there and the length
 * is known from the start.
 */
#include "runtime/audio/Sound.h"

#include "runtime/audio/Audio.h"
#include "runtime/core/Library.h"
#include "runtime/core/Log.h"

namespace rt {

std::shared_ptr<Sound> Sound::fromLibrary(const Library& library, std::string_view name) {
    const std::optional<std::string> path = library.soundPath(name);
    if (!path) {
        Log::write("Audio: the library has no sound \"" + std::string(name) + "\"");
        return nullptr;
    }
    Audio& audio = Audio::instance();
    if (!audio.backend()) {
        Log::write("Audio: no audio is installed; sound \"" + std::string(name) + "\" is not made");
        return nullptr;
    }
    const std::optional<SoundId> id = audio.backend()->load(*path); // logs its own failures
    if (!id)
        return nullptr;
    return std::shared_ptr<Sound>(new Sound(std::string(name), *path, audio.backend()->length(*id)));
}

// Passes the path and not a SoundId, since ids mean nothing to a backend installed later. The
// result is null when nothing could be started.
std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, SoundTransform transform) {
    return Audio::instance().play(m_name, m_path, startMs, loops, transform);
}

} // namespace rt
