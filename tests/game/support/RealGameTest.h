#pragma once

#include "game/app/GameClasses.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/gameHelp/MathUtils.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/HeadlessAudioBackend.h"
#include "runtime/core/MovieClip.h"
#include "runtime/io/Storage.h"
#include "runtime/platform/headless/HeadlessDriver.h"
#include "tests/runtime/io/TestDirectory.h"
#include "tests/support/RuntimeFixture.h"

#include <memory>
#include <string>

namespace game::testing {

/// The game's real art and sounds on the headless runtime (virtual clock, no audio device), its
/// stores below a fresh data directory; `startGame` puts the root clip on the stage, so the game
/// runs as a player reaches it.
class RealGameTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<rt::MovieClip> root;
    rt::HeadlessAudioBackend* sound = nullptr;
    rt::io::test::TestDirectory data;

    void SetUp() override {
        rt::io::Storage::instance().configure(rt::io::Places::belowDataDirectory(data.path()));
        auto backend = std::make_unique<rt::HeadlessAudioBackend>();
        sound = backend.get();
        rt::installAudio(runtime, std::move(backend));
        registerGameClasses(library());
        const auto loaded = rt::assets::AssetLibrary::loadArt(ART_DIR, library());
        ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
        rt::assets::AssetLibrary::loadSounds(SOUND_DIR, library());
    }
    void TearDown() override {
        ItemConter::getHander()->remove();
        MathUtils::setRandom({});
        ISoundPlayer::install(nullptr);
        rt::Audio::instance().install(nullptr);
    }

    /// The root clip on the stage: the game starts with its preloader.
    void startGame() {
        root = library().make<rt::MovieClip>("root");
        ASSERT_TRUE(root);
        stage().addChild(root);
    }

    /// Runs a script of the headless driver; its exit status.
    int run(const std::string& script) {
        std::string error;
        const auto parsed = rt::headless::Script::parse(script, error);
        EXPECT_TRUE(parsed) << error;
        return parsed ? rt::headless::HeadlessDriver(runtime).run(*parsed) : -1;
    }

    /// Sends the skip to `step` between frames once the title has started, as `--skip-to` does.
    void skipWhenStarted(int step) {
        auto sent = std::make_shared<bool>(false);
        std::weak_ptr<rt::DisplayObject> weakRoot = root;
        runtime.addBetweenFramesHook([sent, weakRoot, step] {
            auto clip = std::static_pointer_cast<rt::MovieClip>(weakRoot.lock());
            if (*sent || !clip || clip->currentFrame() < 2)
                return;
            *sent = true;
            API::eventListener.send(GameType::SKIP, BusData(step));
        });
    }

    /// How often the game asked to play or to stop the sound `name`.
    int audio(rt::AudioAction::Kind kind, const std::string& name) const {
        int n = 0;
        for (const auto& a : sound->actions())
            n += a.kind == kind && a.name == name;
        return n;
    }
};

} // namespace game::testing
