#pragma once

#include "runtime/audio/Audio.h"
#include "runtime/audio/HeadlessAudioBackend.h"
#include "runtime/audio/Sound.h"
#include "tests/runtime/audio/WavFiles.h"
#include "tests/support/RuntimeFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace rt::audio::test {

/// A runtime at 24 frames a second (a frame is 41.67 ms) with the headless audio installed.
class HeadlessAudioTest : public rt::testing::RuntimeTest {
protected:
    HeadlessAudioBackend* backend = nullptr;
    TempDirectory dir;

    HeadlessAudioTest() {
        auto owned = std::make_unique<HeadlessAudioBackend>();
        backend = owned.get();
        installAudio(runtime, std::move(owned));
    }
    ~HeadlessAudioTest() override { Audio::instance().install(nullptr); }

    /// A WAV tone of `ms` in the library under `name`, made into a Sound.
    std::shared_ptr<Sound> tone(const std::string& name, double ms) {
        library().addSound(name, writeTone(dir, name + ".wav", ms));
        return Sound::fromLibrary(library(), name);
    }

    /// Counts the channel's SOUND_COMPLETE events and the frame each came in.
    static std::shared_ptr<std::vector<std::uint64_t>> completions(SoundChannel& channel, Runtime& runtime) {
        auto frames = std::make_shared<std::vector<std::uint64_t>>();
        channel.addEventListener(Event::SOUND_COMPLETE,
                                 [frames, &runtime](Event&) { frames->push_back(runtime.frameCount()); });
        return frames;
    }

    std::vector<AudioAction> actionsOf(AudioAction::Kind kind) const {
        std::vector<AudioAction> found;
        for (const auto& a : backend->actions()) {
            if (a.kind == kind)
                found.push_back(a);
        }
        return found;
    }
};

} // namespace rt::audio::test
