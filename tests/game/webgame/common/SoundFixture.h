#pragma once

#include "runtime/audio/Audio.h"
#include "runtime/audio/HeadlessAudioBackend.h"
#include "tests/support/RuntimeFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace game::testing {

/// A fresh runtime with the headless audio installed and the game's real sounds, made by the
/// build, in its library.
class SoundTest : public rt::testing::RuntimeTest {
protected:
    rt::HeadlessAudioBackend* audio = nullptr;

    void SetUp() override {
        auto backend = std::make_unique<rt::HeadlessAudioBackend>();
        audio = backend.get();
        rt::installAudio(runtime, std::move(backend));
    }
    void TearDown() override { rt::Audio::instance().install(nullptr); }

    /// Puts the built sound `name` in the library.
    void addSound(const std::string& name) {
        library().addSound(name, std::string(SUDSWORTH_SOUND_DIR) + "/" + name + ".wav");
    }
    void addSounds(std::initializer_list<const char*> names) {
        for (const char* name : names)
            addSound(name);
    }

    /// Every play of `name` asked of the device, in order.
    std::vector<rt::AudioAction> plays(const std::string& name) const {
        std::vector<rt::AudioAction> found;
        std::copy_if(audio->actions().begin(), audio->actions().end(), std::back_inserter(found),
                     [&](const rt::AudioAction& a) {
                         return a.kind == rt::AudioAction::Kind::Play && a.name == name;
                     });
        return found;
    }
    /// Runs frames until `done` holds, at most `limit`; how many ran.
    template <class F>
    int runUntil(F done, int limit = 24 * 60) {
        int n = 0;
        while (!done() && n < limit) {
            runtime.runVirtualFrame();
            ++n;
        }
        return n;
    }
};

} // namespace game::testing
