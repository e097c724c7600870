// The game from the preloader to the car choice and on the finale, played through the headless
// runtime with the real art.

#include "game/app/GameClasses.h"
#include "game/app/GameMain.h"
#include "game/crosspromo/CrossBee.h"
#include "game/webgame/DataVo.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/common/MusicController.h"
#include "game/webgame/common/ShareObjectManager.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/HeadlessAudioBackend.h"
#include "runtime/io/Storage.h"
#include "runtime/native/FileSaver.h"
#include "runtime/platform/headless/HeadlessDriver.h"
#include "runtime/render/pictures/JpegCodec.h"
#include "runtime/text/TextField.h"
#include "tests/game/app/PlayScripts.h"
#include "tests/game/support/RealGameFixture.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <unistd.h>

namespace game {
namespace {

using ::testing::Contains;

class GameShellTest : public testing::RealGameTest {
protected:
    // Returns "(none)" when the field is not on the current frame, so a mismatch shows up as a
    // failed comparison instead of a null access.
    std::string loaderText() {
        auto* field = root->getChildByNameAs<rt::TextField>("Loader_txt");
        return field ? field->text() : "(none)";
    }
};

TEST_F(GameShellTest, ThePreloaderCountsToAHundredThenTheTitleStartsWithinASecond) {
    // The first frame brings no tick, so tick n falls on frame n + 1: two frames give tick 1, and
    // 47 more give tick 48. With 48 ticks to the hundred, the first is 100 / 48 = 2.08, shown as
    // 2%.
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
    // The counter is full after 49 frames, so 50 leave only the gate to wait for. The 72 frames
    // away far exceed the 26 that open it in the foreground; if background time counted, the root
    // would have moved on.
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
    EXPECT_EQ(plays("pop"), 1);
    EXPECT_EQ(run("click p10\nframes 1\n"), 0);
    EXPECT_EQ(DataVo::petNo, 10);
    // The picked number is also the frame of stepMC, so p10 shows frame 10.
    EXPECT_EQ(root->getChildByNameAs<rt::MovieClip>("stepMC")->currentFrame(), 10);
    // Car 4 is picked over car 10 without leaving the screen; only btnNext moves the root on.
    EXPECT_EQ(run("click p4\nclick btnNext\nframes 2\n"), 0);
    EXPECT_EQ(DataVo::petNo, 4) << "picks can change until next";
    EXPECT_EQ(root->currentFrame(), 4);
}

TEST_F(GameShellTest, TheFinaleSavesAPictureWithoutItsButtonsAndReplayStartsTheTitle) {
    // The preloader and its gate take 49 + 26 = 75 frames, so 80 are enough to be on the title
    // before skipping.
    runFrames(80);
    DataVo::petNo = 6;
    API::eventListener.send(GameType::SKIP, BusData(13));
    runFrames(40); // past the white fade
    // The root's frame is one more than the step: step 13 is frame 14, just as the title is step 1
    // on frame 2.
    ASSERT_EQ(root->currentFrame(), 14);
    EXPECT_EQ(root->getChildByNameAs<rt::MovieClip>("pet")->currentFrame(), 6);

    EXPECT_EQ(run("click btnPrint\nframes 1\n"), 0);
    ASSERT_EQ(pictures->offers.size(), 1u);
    EXPECT_EQ(pictures->offers[0].first, "traceImg.jpg");
    for (const char* name : {"btnReplay", "btnPrint", "btnMoreGame", "logobtn"})
        EXPECT_TRUE(root->getChildByName(name)->visible()) << name << " is shown again";
    // The offered bytes are decoded again, so the checks below look at what would be saved and not
    // at the stage.
    const auto picture = rt::pictures::decodeJpeg(pictures->offers[0].second);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 1280);
    EXPECT_EQ(picture->height(), 768);
    // The button's centre on the stage is used directly as a pixel position, which holds only
    // while the picture has the stage's scale and origin.
    const rt::Point printButton = root->getChildByName("btnPrint")->getBounds(nullptr).centre();
    const std::uint32_t there = picture->getPixel(int(printButton.x), int(printButton.y));
    // Only red is tested, against a loose limit, because JPEG does not keep exact colours. A blue
    // such as 0x3060C0 has red 48 and would fail.
    EXPECT_GT((there >> 16) & 0xFF, 150)
        << "the curtain or stage shows where the camera button was, not its blue";

    // The log already holds the line from the first start, so the count before and after is
    // compared, not its mere presence.
    const auto initsBefore = std::count(log.lines().begin(), log.lines().end(), "init");
    EXPECT_EQ(run("click btnReplay\nframes 2\n"), 0);
    EXPECT_EQ(root->currentFrame(), 2);
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "init"), initsBefore)
        << "no second start routine";
    EXPECT_TRUE(log.contains("[currentStep:] 1"));
}

TEST_F(GameShellTest, TheGoldTotalSurvivesARestart) {
    ShareObjectManager::getInstance().setShareData("SCROE", rt::io::StoreValue::fromNumber(350));
    // A new run: the stores are read again from the files.
    rt::io::Storage::instance().configure(rt::io::Places::belowDataDirectory(data.path()));
    // Comes after the stores are configured again, so the new root cannot see a total that lived
    // only in memory.
    restartGame();
    runFrames(80);
    API::eventListener.send(GameType::SKIP, BusData(13));
    runFrames(2);
    auto* gold = root->getChildByNameAs<rt::TextField>("txtGold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->text(), "350");
    EXPECT_TRUE(std::filesystem::exists(data.path() / "stores"));
}

/// Car models for the play-through from the title to the end of the dry step.
class WashPlayThroughTest : public GameShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(WashPlayThroughTest, EveryScreenFromTheTitleToTheDryStepIsCompletedAndGoldGrows) {
    const int model = GetParam();
    // Each model has a script of its own: model 3 plays wash-car3.txt.
    ASSERT_EQ(run(testing::playScript("wash-car" + std::to_string(model) + ".txt")), 0);
    EXPECT_EQ(DataVo::petNo, model);
    for (int step = 3; step <= 6; ++step)
        EXPECT_TRUE(log.contains("[currentStep:] " + std::to_string(step))) << "step " << step;
    // Frame 8 is step 7, the one after the last step checked in the loop.
    EXPECT_EQ(root->currentFrame(), 8) << "on past the dry step";
    // Each washing screen was done fast enough for the best grade: 200 gold each.
    const auto gold = ShareObjectManager::getInstance().getShareData("SCROE");
    ASSERT_TRUE(gold);
    // 600 is three screens at 200 each. A slower script would earn a lower grade and fail here, so
    // its timing matters as well as its moves.
    EXPECT_EQ(gold->toText(), "600");
    for (const char* sound : {"broom", "sponge", "shower", "towel", "addGoldSound"})
        EXPECT_GT(plays(sound), 0) << sound;
}

// A further model needs its own wash-car script before it can be added here.
INSTANTIATE_TEST_SUITE_P(ThreeCars, WashPlayThroughTest, ::testing::Values(3, 6, 9));

} // namespace
} // namespace game

namespace game {
namespace {

/// Car models for the play-through of the colour and decoration screens to the finale.
class DecoratePlayThroughTest : public GameShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(DecoratePlayThroughTest, TheCarIsPaintedAndDecoratedAndTheFinalePictureHoldsItsStickers) {
    const int model = GetParam();
    ASSERT_EQ(run("frames 150\nclick stepMC.btnPlay\nframes 40\nclick p" + std::to_string(model) +
                  "\nframes 2\nclick btnNext\nframes 40\n"),
              0);
    // The screens between the dry step and the colour screen come from other play-throughs.
    API::eventListener.send(GameType::SKIP, BusData(11));
    // The title's play button has already popped by now, so the count starts here and only the
    // later pops are compared.
    const int popsBefore = plays("pop");
    ASSERT_EQ(run(testing::playScript("decorate.txt")), 0);

    for (int step = 11; step <= 13; ++step)
        EXPECT_TRUE(log.contains("[currentStep:] " + std::to_string(step))) << "step " << step;
    ASSERT_EQ(root->currentFrame(), 14);
    EXPECT_EQ(DataVo::petNo, model);
    EXPECT_EQ(DataVo::carColorIndex, 9);
    // Compares the whole map, so a missing, extra or different item fails. The same script runs
    // for all three models, hence the same values for each.
    EXPECT_EQ(DataVo::data,
              (std::map<std::string, int>{{"item1", 7}, {"item2", 6}, {"item3", 1}, {"item4", 12}}));
    auto* pet = root->getChildByNameAs<rt::MovieClip>("pet");
    ASSERT_NE(pet, nullptr);
    // The choices are shown as frames: colour index 9 is frame 9 of car, and item2's value 6 is
    // frame 6 of its clip.
    EXPECT_EQ(pet->getChildByNameAs<rt::MovieClip>("car")->currentFrame(), 9);
    EXPECT_EQ(pet->getChildByNameAs<rt::MovieClip>("item2")->currentFrame(), 6);
    // Three stickers came back after the reset; each pick-up popped, and each drop on the car.
    const auto stickers = ItemConter::getHander();
    // Must stop the test on a wrong count, since children 0 and 2 are read next.
    ASSERT_EQ(stickers->numChildren(), 3);
    EXPECT_EQ(stickers->getChildAt(0)->name(), "p1wupin");
    EXPECT_EQ(stickers->getChildAt(2)->name(), "p12wupin");
    EXPECT_EQ(plays("pop") - popsBefore, 18);
    EXPECT_EQ(plays("camera"), 1);

    ASSERT_EQ(pictures->offers.size(), 1u);
    const auto picture = rt::pictures::decodeJpeg(pictures->offers[0].second);
    ASSERT_TRUE(picture);
    // The sticker's own origin, turned into stage coordinates, is the pixel to look at in the
    // picture.
    const rt::Point star = stickers->getChildAt(0)->localToGlobal({0, 0});
    const std::uint32_t there = picture->getPixel(int(star.x), int(star.y));
    // The three limits together describe a yellow: 0xFFCC33 passes with 255, 204 and 51, while a
    // light blue fails on its blue part.
    EXPECT_GT((there >> 16) & 0xFF, 200) << "the gold star is in the picture, not the sky-blue car";
    EXPECT_GT((there >> 8) & 0xFF, 170);
    EXPECT_LT(there & 0xFF, 120);
}

// Unlike the wash scripts, decorate.txt serves all models, because the car is picked before it
// starts.
INSTANTIATE_TEST_SUITE_P(ThreeCars, DecoratePlayThroughTest, ::testing::Values(3, 6, 9));

} // namespace
} // namespace game
