#pragma once

#include "game/app/GameClasses.h"
#include "game/crosspromo/CrossBee.h"
#include "game/webgame/DataVo.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/HeadlessAudioBackend.h"
#include "runtime/io/Storage.h"
#include "runtime/native/FileSaver.h"
#include "runtime/platform/headless/HeadlessDriver.h"
#include "runtime/text/TextFieldPainter.h"
#include "tests/runtime/io/TestDirectory.h"
#include "tests/support/RuntimeFixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {

/// Keeps what the finale offers to save, instead of asking where to write it.
struct OfferedPictures : rt::FileSaver {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> offers;
    bool offer(std::vector<std::uint8_t> bytes, std::string_view name) override {
        offers.emplace_back(std::string(name), std::move(bytes));
        return true;
    }
};

/// The whole game with the real art and sounds on a fresh runtime, for tests that play it as a
/// child would: stores in a temporary directory, sounds heard by the headless backend, text
/// fields drawn, offered pictures kept. `openScreen` plays past the preloader and jumps to a step
/// with a chosen car, as a developer's skip does.
class RealGameTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<rt::MovieClip> root;
    std::shared_ptr<OfferedPictures> pictures = std::make_shared<OfferedPictures>();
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
        rt::FileSaver::install(pictures);
        rt::text::registerTextFieldPainter(); // pictures show the text fields, as the game's do
        DataVo::petNo = 2;
        DataVo::carColorIndex = 1;
        DataVo::data.clear();
        root = library().make<rt::MovieClip>("root");
        ASSERT_TRUE(root);
        stage().addChild(root);
    }
    void TearDown() override {
        crosspromo::CrossBee::forget(); // the root started the cross-promotion client
        rt::FileSaver::install(nullptr);
        // The sticker container outlives each test's game; a game left on the finale leaves it
        // deaf to presses, which the next game's decoration screen would inherit.
        const auto stickers = ItemConter::getHander();
        stickers->remove();
        stickers->setMouseEnabled(true);
        stickers->setMouseChildren(true);
        rt::Audio::instance().install(nullptr);
    }

    /// A new run of the game on the same stores: the old root goes, a new one starts on frame 1.
    /// The old root lives on in the shared item container and its sequencer still hears the bus,
    /// so a test that restarts reads what the new run shows rather than playing on.
    void restartGame() {
        stage().removeChild(root.get());
        root = library().make<rt::MovieClip>("root");
        ASSERT_TRUE(root);
        stage().addChild(root);
    }
    /// Past the preloader, then straight to `step` with car `model`, past the white fade.
    void openScreen(int step, int model) {
        runFrames(80);
        DataVo::petNo = model;
        API::eventListener.send(GameType::SKIP, BusData(step));
        runFrames(40);
    }
    /// Runs a headless script; 0 when every line could be played.
    int run(const std::string& script) {
        std::string error;
        const auto parsed = rt::headless::Script::parse(script, error);
        EXPECT_TRUE(parsed) << error;
        return parsed ? run(*parsed) : -1;
    }
    int run(const rt::headless::Script& script) { return rt::headless::HeadlessDriver(runtime).run(script); }
    /// The object at a dotted path from the root ("dressController.stepMC"), or null.
    template <class T = rt::DisplayObject>
    T* at(const std::string& path) {
        std::string error;
        return dynamic_cast<T*>(rt::headless::HeadlessDriver::resolve(runtime, path, error));
    }
    /// How many times the sound `name` was started.
    int plays(const std::string& name) const { return asked(rt::AudioAction::Kind::Play, name); }
    /// How many times the sound `name` was stopped.
    int stops(const std::string& name) const { return asked(rt::AudioAction::Kind::Stop, name); }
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
    /// How many times the sound `name` was asked to play (or stop, by `kind`).
    int asked(rt::AudioAction::Kind kind, const std::string& name) const {
        int n = 0;
        for (const auto& action : sound->actions())
            n += action.kind == kind && action.name == name;
        return n;
    }
    /// The frame a clip at `path` shows, or 0 when there is none.
    int frameOf(const std::string& path) {
        const auto* clip = at<rt::MovieClip>(path);
        return clip ? clip->currentFrame() : 0;
    }
};

} // namespace game::testing
