// The game from the preloader to the car choice and on the finale, played through the headless
// runtime with the real art.

#include "game/app/GameClasses.h"
#include "game/app/GameMain.h"
#include "game/webgame/DataVo.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/native/FileSaver.h"
#include "runtime/platform/headless/HeadlessDriver.h"
#include "runtime/render/pictures/JpegCodec.h"
#include "runtime/text/TextField.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using ::testing::Contains;

/// Keeps what the finale offers to save (the desktop dialogue writes files; here we look at them).
struct OfferedFiles : rt::FileSaver {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> offers;
    std::vector<bool> buttonsVisibleAtOffer;
    bool offer(std::vector<std::uint8_t> bytes, std::string_view name) override {
        offers.emplace_back(std::string(name), std::move(bytes));
        return true;
    }
};

class GameShellTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<rt::MovieClip> root;
    std::shared_ptr<OfferedFiles> files = std::make_shared<OfferedFiles>();

    void SetUp() override {
        registerGameClasses(library());
        const auto loaded = rt::assets::AssetLibrary::loadArt(ART_DIR, library());
        ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
        rt::FileSaver::install(files);
        root = library().make<rt::MovieClip>("root");
        ASSERT_TRUE(root);
        stage().addChild(root);
    }
    void TearDown() override {
        rt::FileSaver::install(nullptr);
        ItemConter::getHander()->remove();
    }
    int run(const std::string& script) {
        std::string error;
        const auto parsed = rt::headless::Script::parse(script, error);
        EXPECT_TRUE(parsed) << error;
        return rt::headless::HeadlessDriver(runtime).run(*parsed);
    }
    std::string loaderText() {
        auto* field = root->getChildByNameAs<rt::TextField>("Loader_txt");
        return field ? field->text() : "(none)";
    }
};

TEST_F(GameShellTest, ThePreloaderCountsToAHundredThenTheTitleStartsWithinASecond) {
    runFrames(1);
    EXPECT_EQ(root->currentFrame(), 1);
    runFrames(1);
    EXPECT_EQ(loaderText(), "2%") << "the first tick";
    runFrames(47);
    EXPECT_EQ(loaderText(), "100%") << "the 48th tick";
    EXPECT_EQ(root->currentFrame(), 1);
    runFrames(26);
    EXPECT_EQ(root->currentFrame(), 2) << "the gate lets the title start about a second later";
}

TEST_F(GameShellTest, TheGateWaitsWhileTheGameIsInTheBackground) {
    runFrames(50);
    runtime.application().deactivate();
    runFrames(72);
    EXPECT_EQ(root->currentFrame(), 1);
    runtime.application().activate();
    runFrames(26);
    EXPECT_EQ(root->currentFrame(), 2);
}

TEST_F(GameShellTest, PlayOnTheTitleLeadsToTheCarChoiceWhichStartsAtCarOne) {
    EXPECT_EQ(run("frames 150\nclick stepMC.btnPlay\nframes 40\n"), 0); // past the white fade
    EXPECT_EQ(root->currentFrame(), 3);
    EXPECT_EQ(DataVo::petNo, 1);
    EXPECT_EQ(run("click p10\nframes 1\n"), 0);
    EXPECT_EQ(DataVo::petNo, 10);
    EXPECT_EQ(root->getChildByNameAs<rt::MovieClip>("stepMC")->currentFrame(), 10);
    EXPECT_EQ(run("click p4\nclick btnNext\nframes 2\n"), 0);
    EXPECT_EQ(DataVo::petNo, 4) << "picks can change until next";
    EXPECT_EQ(root->currentFrame(), 4);
}

TEST_F(GameShellTest, TheFinaleSavesAPictureWithoutItsButtonsAndReplayStartsTheTitle) {
    runFrames(80);
    DataVo::petNo = 6;
    API::eventListener.send(GameType::SKIP, BusData(13));
    runFrames(40); // past the white fade
    ASSERT_EQ(root->currentFrame(), 14);
    EXPECT_EQ(root->getChildByNameAs<rt::MovieClip>("pet")->currentFrame(), 6);

    EXPECT_EQ(run("click btnPrint\nframes 1\n"), 0);
    ASSERT_EQ(files->offers.size(), 1u);
    EXPECT_EQ(files->offers[0].first, "traceImg.jpg");
    for (const char* name : {"btnReplay", "btnPrint", "btnMoreGame", "logobtn"})
        EXPECT_TRUE(root->getChildByName(name)->visible()) << name << " is shown again";
    const auto picture = rt::pictures::decodeJpeg(files->offers[0].second);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 1280);
    EXPECT_EQ(picture->height(), 768);
    const rt::Point printButton = root->getChildByName("btnPrint")->getBounds(nullptr).centre();
    const std::uint32_t there = picture->getPixel(int(printButton.x), int(printButton.y));
    EXPECT_GT((there >> 16) & 0xFF, 150)
        << "the curtain or stage shows where the camera button was, not its blue";

    EXPECT_EQ(run("click btnReplay\nframes 2\n"), 0);
    EXPECT_EQ(root->currentFrame(), 2);
}

} // namespace
} // namespace game
