// The whole game as a child plays it, from the preloader through all thirteen screens to the
// finale's saved picture, by the scripts tests/game/app/scripts/full-carN.txt. Its pictures and
// a contact sheet of every screen are written below the build tree, in screens/whole-game.

#include "game/steps/GameStep12.h"
#include "game/webgame/DataVo.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/gameHelp/MathUtils.h"
#include "runtime/platform/headless/ContactSheet.h"
#include "runtime/render/cairo/Screenshot.h"
#include "runtime/render/cairo/StageToBitmap.h"
#include "runtime/render/pictures/JpegCodec.h"
#include "tests/game/app/PlayScripts.h"
#include "tests/game/support/RealGameFixture.h"
#include "tests/game/support/RoadPilot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <map>
#include <set>
#include <string_view>

namespace game {
namespace {

constexpr std::string_view kStepLine = "[currentStep:] ";
/// Root frame 1 is the preloader; frames 2 to 14 are the steps 1 to 13, title to finale.
constexpr int kFinaleFrame = 14;
constexpr int kRoadFrame = 11;

/// How far apart two colours are: the sum of their channels' differences.
int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (const int shift : {0, 8, 16})
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

/// The lines of `script` before the first one that `starts` holds for, and the lines from it on.
template <class Starts>
std::pair<rt::headless::Script, rt::headless::Script> cutAt(const rt::headless::Script& script,
                                                            Starts starts) {
    const auto from = std::find_if(script.lines.begin(), script.lines.end(), starts);
    return {rt::headless::Script{{script.lines.begin(), from}},
            rt::headless::Script{{from, script.lines.end()}}};
}

class WholeGameTest : public testing::RealGameTest, public ::testing::WithParamInterface<int> {
protected:
    /// Each screen the root showed, in order, with the step the log last named when it came.
    std::vector<std::pair<int, int>> screens;
    /// The screens pictured.
    std::set<int> pictured;

    void SetUp() override {
        RealGameTest::SetUp();
        MathUtils::setSeed(MathUtils::REPEATABLE_SEED); // as every headless run of the game
        runtime.addBetweenFramesHook([this] { noteScreen(); });
    }
    void TearDown() override {
        MathUtils::setRandom({});
        RealGameTest::TearDown();
    }

    void noteScreen() {
        for (; m_logRead < log.lines().size(); ++m_logRead) {
            if (const auto& line = log.lines()[m_logRead]; line.starts_with(kStepLine))
                m_step = std::stoi(line.substr(kStepLine.size()));
        }
        if (screens.empty() || screens.back().first != root->currentFrame())
            screens.emplace_back(root->currentFrame(), m_step);
    }
    /// The screenshot writer of the game, which also notes the screen each picture shows.
    rt::headless::HeadlessDriver::ScreenshotWriter noting() {
        return [this, write = rt::render::screenshotWriter()](rt::Runtime& r, const std::string& path) {
            pictured.insert(root->currentFrame());
            return write(r, path);
        };
    }
    int crashes() const {
        return int(std::count(log.lines().begin(), log.lines().end(), testing::RoadPilot::CRASH));
    }

    /// Of the pixels that `sticker` changes in a picture of the stage as it is now, the share
    /// that `saved` shows changed too (nearer to the picture with it than without).
    double stickerShownIn(const rt::BitmapData& saved, const rt::DisplayObject& sticker) {
        std::vector<const rt::DisplayObject*> leftOut;
        for (const char* name : GameStep12::HIDE_LIST)
            leftOut.push_back(root->getChildByName(name));
        const auto with = rt::render::stageToBitmap(stage(), leftOut);
        leftOut.push_back(&sticker);
        const auto without = rt::render::stageToBitmap(stage(), leftOut);
        const auto bounds = sticker.getBounds(nullptr);
        int changed = 0;
        int shown = 0;
        for (int y = std::max(0, int(bounds.y)); y < std::min(saved.height(), int(bounds.y + bounds.height));
             ++y) {
            for (int x = std::max(0, int(bounds.x));
                 x < std::min(saved.width(), int(bounds.x + bounds.width)); ++x) {
                const auto w = with->getPixel(x, y);
                const auto wo = without->getPixel(x, y);
                if (distance(w, wo) < 90)
                    continue;
                ++changed;
                shown += distance(saved.getPixel(x, y), w) < distance(saved.getPixel(x, y), wo);
            }
        }
        EXPECT_GT(changed, 300) << sticker.name() << " changes a good patch of the picture";
        return changed ? double(shown) / changed : 0;
    }

private:
    std::size_t m_logRead = 0;
    int m_step = 0;
};

TEST_P(WholeGameTest, EveryScreenFromThePreloaderToTheFinalesSavedPictureWithItsStickers) {
    const std::string car = "car" + std::to_string(GetParam());
    const std::string driveFile = "full-" + car + "-drive.txt";
    const auto fromDrive = [&](const auto& line) {
        return std::filesystem::path(line.file).filename() == driveFile;
    };
    const auto [toRoad, fromRoad] = cutAt(testing::playScript("full-" + car + ".txt"), fromDrive);
    const auto [road, toTools] = cutAt(fromRoad, [&](const auto& line) { return !fromDrive(line); });
    const auto [tools, toEnd] =
        cutAt(toTools, [](const auto& line) { return line.text == "screenshot decorate-tools.png"; });
    ASSERT_FALSE(road.lines.empty()) << "the script plays " << driveFile;
    ASSERT_FALSE(toEnd.lines.empty()) << "the decoration script pictures the stickers after the tools";
    const auto shots = std::filesystem::path(SCREENS_DIR) / "whole-game";
    std::filesystem::remove_all(shots / car);
    std::filesystem::create_directories(shots / car);
    rt::headless::HeadlessDriver driver(runtime);
    driver.setScreenshotDir((shots / car).string());
    driver.setScreenshotWriter(noting());

    ASSERT_EQ(driver.run(toRoad), 0);
    ASSERT_EQ(root->currentFrame(), kRoadFrame) << "the washing and repair scripts lead to the road";
    if (testing::roadScriptFolder()) {
        testing::RoadPilot pilot(driver, *root, log);
        ASSERT_NO_FATAL_FAILURE(pilot.playToTheNextScreen());
        testing::writeRoadScript(driveFile, pilot.script("# The driving game of full-" + car +
                                                         ".txt, written by the road pilot of\n"
                                                         "# tests/game/support/RoadPilot.h in "
                                                         "tests/game/app/WholeGameTest.cpp.\n"));
    } else {
        EXPECT_EQ(driver.run(road), 0);
    }
    ASSERT_TRUE(crashes() == 1 && root->currentFrame() == kRoadFrame + 1)
        << driveFile << " no longer wins the road with one crash (" << crashes()
        << " crashes): a change before the road moved its obstacles. Write the drives anew with\n"
           "  SUDSWORTH_WRITE_ROAD_SCRIPTS=$PWD/tests/game/app/scripts ctest --preset debug -R "
           "'RoadPlayThrough|WholeGame'";
    ASSERT_EQ(driver.run(tools), 0);
    // The star was moved up, made bigger twice and smaller once, turned three times; the dog is gone.
    const auto stickers = ItemConter::getHander();
    ASSERT_EQ(stickers->numChildren(), 2);
    const auto* star = stickers->getChildByName("p1wupin");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->x(), 420);
    EXPECT_EQ(star->y(), 470);
    EXPECT_DOUBLE_EQ(star->scaleX(), 1.2);
    EXPECT_DOUBLE_EQ(star->rotation(), 15);
    EXPECT_NE(stickers->getChildByName("p2wupin"), nullptr) << "the heart stays";
    ASSERT_EQ(driver.run(toEnd), 0);

    // Every screen once and in order, its step named in the log as it came, and pictured.
    std::vector<std::pair<int, int>> expected{{1, 0}};
    std::set<int> everyScreen{1};
    for (int frame = 2; frame <= kFinaleFrame; ++frame) {
        expected.emplace_back(frame, frame - 1);
        everyScreen.insert(frame);
    }
    EXPECT_EQ(screens, expected);
    EXPECT_EQ(pictured, everyScreen);
    EXPECT_FALSE(log.contains("Error")) << "nothing went wrong on the way";

    // The finale shows the car as it was made, and its saved picture holds the three stickers.
    EXPECT_EQ(DataVo::petNo, GetParam());
    EXPECT_EQ(DataVo::data,
              (std::map<std::string, int>{{"item1", 7}, {"item2", 6}, {"item3", 1}, {"item4", 12}}));
    EXPECT_EQ(frameOf("pet"), GetParam());
    EXPECT_EQ(frameOf("pet.car"), 9) << "the last colour picked";
    EXPECT_EQ(frameOf("pet.item2"), 6) << "the roof item put on after the reset";
    ASSERT_EQ(pictures->offers.size(), 1u);
    const auto& jpeg = pictures->offers[0].second;
    const auto saved = rt::pictures::decodeJpeg(jpeg);
    ASSERT_TRUE(saved);
    ASSERT_EQ(stickers->numChildren(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& sticker = *stickers->getChildAt(i);
        EXPECT_GT(stickerShownIn(*saved, sticker), 0.9) << sticker.name();
    }

    const auto savedPath = shots / car / "finale-saved.jpg";
    std::ofstream(savedPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    auto sheet = driver.screenshots();
    sheet.push_back(savedPath.string());
    EXPECT_TRUE(rt::headless::writeContactSheet(sheet, (shots / (car + ".png")).string()));
}

INSTANTIATE_TEST_SUITE_P(ThreeCars, WholeGameTest, ::testing::Values(3, 6, 9));

} // namespace
} // namespace game
