#pragma once

// The whole game on a headless runtime with the real art and sounds, for tests that play it.

#include "game/app/GameClasses.h"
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
#include "tests/support/RuntimeFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace game::testing {

/// Keeps what the finale offers to save (the desktop dialogue writes files; here we look at them).
struct OfferedFiles : rt::FileSaver {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> offers;
    std::vector<bool> buttonsVisibleAtOffer;
    bool offer(std::vector<std::uint8_t> bytes, std::string_view name) override {
        offers.emplace_back(std::string(name), std::move(bytes));
        return true;
    }
};

/// The game's root on the stage from its first frame, the stores in a data directory of the test's
/// own, the sounds going to a headless backend that remembers them.
class PlayedGameTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<rt::MovieClip> root;
    std::shared_ptr<OfferedFiles> files = std::make_shared<OfferedFiles>();
    rt::HeadlessAudioBackend* sound = nullptr;
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("shell-" + std::to_string(::getpid()));

    void SetUp() override {
        std::filesystem::remove_all(data);
        rt::io::Storage::instance().configure(rt::io::Places::belowDataDirectory(data));
        auto backend = std::make_unique<rt::HeadlessAudioBackend>();
        sound = backend.get();
        rt::installAudio(runtime, std::move(backend));
        registerGameClasses(library());
        const auto loaded = rt::assets::AssetLibrary::loadArt(ART_DIR, library());
        ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
        rt::assets::AssetLibrary::loadSounds(SOUND_DIR, library());
        rt::FileSaver::install(files);
        startGame();
    }
    void TearDown() override {
        rt::FileSaver::install(nullptr);
        ItemConter::getHander()->remove();
        rt::Audio::instance().install(nullptr);
        std::filesystem::remove_all(data);
    }
    void startGame() {
        if (root)
            stage().removeChild(root.get());
        root = library().make<rt::MovieClip>("root");
        ASSERT_TRUE(root);
        stage().addChild(root);
    }
    int plays(const std::string& name) const {
        int n = 0;
        for (const auto& a : sound->actions())
            n += a.kind == rt::AudioAction::Kind::Play && a.name == name;
        return n;
    }
    int run(const std::string& script) {
        std::string error;
        const auto parsed = rt::headless::Script::parse(script, error);
        EXPECT_TRUE(parsed) << error;
        return parsed ? rt::headless::HeadlessDriver(runtime).run(*parsed) : -1;
    }
    /// The text of a script under tests/game/app/scripts.
    static std::string script(const std::string& fileName) {
        std::ifstream file(std::string(SCRIPTS_DIR) + "/" + fileName);
        EXPECT_TRUE(file) << fileName;
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    /// Past the preloader, straight to `step` with car `model`, past the white fade.
    void skipTo(int step, int model, int framesAfter = 40) {
        runFrames(80);
        DataVo::petNo = model;
        API::eventListener.send(GameType::SKIP, BusData(step));
        runFrames(framesAfter);
    }
};

} // namespace game::testing
