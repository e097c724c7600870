#pragma once

#include "runtime/audio/SoundChannel.h"
#include "runtime/audio/SoundTransform.h"

#include <memory>
#include <string>
#include <string_view>

namespace rt {

class Library;

/// A sound of the library, found by name, in the runtime family's manner:
/// `Sound::fromLibrary(library, "pop")->play(0, 1)` plays "pop" once.
class Sound {
public:
    /// The library's sound `name`; null, with a log line, when the library has no such sound,
    /// its file cannot be loaded or no audio is installed.
    static std::shared_ptr<Sound> fromLibrary(const Library& library, std::string_view name);

    /// Plays the sound `playCount(loops)` times (0 and 1: once; n: n times), each time from
    /// `startMs`. Null when no channel is free (or the audio has gone).
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0, SoundTransform transform = {});

    /// How long one play of the whole sound lasts, in ms.
    double length() const { return m_lengthMs; }
    const std::string& name() const { return m_name; }

private:
    Sound(std::string name, std::string path, double lengthMs)
        : m_name(std::move(name)), m_path(std::move(path)), m_lengthMs(lengthMs) {}

    std::string m_name;
    std::string m_path;
    double m_lengthMs = 0;
};

} // namespace rt
