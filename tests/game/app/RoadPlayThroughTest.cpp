// The driving mini-game played from the start of the game, as `sudsworth --headless --skip-to 10`
// plays it: the game's random numbers from the seed of repeatable runs, the skip sent once the
// title has started.

#include "game/minigame/RoadGameClip.h"
#include "game/minigame/TipBar.h"
#include "game/webgame/DataVo.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/gameHelp/MathUtils.h"
#include "runtime/render/cairo/Screenshot.h"
#include "tests/game/app/PlayScripts.h"
#include "tests/game/support/RealGameFixture.h"
#include "tests/game/support/RoadPilot.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace game {
namespace {

/// What drive.txt says of itself; the road pilot writes the rest
/// (SUDSWORTH_WRITE_ROAD_SCRIPTS=FOLDER writes it anew).
constexpr const char* kDriveHeader =
    "# Drives the mini-game headless, with --skip-to 10 (headless runs draw their random\n"
    "# numbers from a fixed seed): the tips, a crash on purpose, the tips again, a run of\n"
    "# 30 seconds around every obstacle, the end banner and the next button. Written by the\n"
    "# road pilot of tests/game/support/RoadPilot.h in tests/game/app/RoadPlayThroughTest.cpp.\n";

// Plays the driving mini-game from the start of the game, with the random numbers seeded and a
// skip to 10 that brings the root to frame 11. One test checks where the tip bar lies among the
// root's children, one lets the road pilot drive by watching the road, and the parameterised ones
// replay the pilot's recorded script. The recording only fits the road it was made on, so the seed
// set here and the script must stay in step.
class RoadPlayThroughTest : public testing::RealGameTest {
protected:
    void SetUp() override {
        RealGameTest::SetUp();
        MathUtils::setSeed(MathUtils::REPEATABLE_SEED);
        skipWhenStarted(10);
    }
    void TearDown() override {
        // The random source belongs to the class and outlives the fixture, so the seeded one is
        // dropped here before another test can draw from it.
        MathUtils::setRandom({});
        RealGameTest::TearDown();
    }

    // The tyre screen's clip is called stepMC too; ask for the road only once the root stands on
    // frame 11.
    RoadGameClip* road() const { return root->getChildByNameAs<RoadGameClip>("stepMC"); }
    TipBar& tip() const { return *TipBar::getHander(); }
    int logged(const std::string& line) const {
        return int(std::count(log.lines().begin(), log.lines().end(), line));
    }
};

TEST_F(RoadPlayThroughTest, TheRootPutsTheTipBarJustBelowItsTopmostChildAndKeepsIt) {
    auto bar = TipBar::getHander();
    ASSERT_EQ(bar->parent(), root.get());
    EXPECT_EQ(root->getChildIndex(bar.get()) + 1, root->getChildIndex(root->getChildByName("Loader_txt")))
        << "below the preloader's text, the topmost child when the root was built";
    EXPECT_EQ(root->getChildIndex(ItemConter::getHander().get()), root->numChildren() - 1);
    EXPECT_FALSE(bar->visible());
    EXPECT_DOUBLE_EQ(bar->x(), 81);
    EXPECT_DOUBLE_EQ(bar->y(), -23);

    // Gives the title time to start, the skip to be sent and the driving screen to open.
    runFrames(120);
    ASSERT_EQ(root->currentFrame(), 11);
    EXPECT_EQ(bar->parent(), root.get());
    EXPECT_GT(root->getChildIndex(bar.get()), root->getChildIndex(road())) << "the tips show over the road";
    EXPECT_TRUE(bar->visible());
}

TEST_F(RoadPlayThroughTest, APlayerWhoWatchesTheRoadCrashesOnceOnPurposeThenWins) {
    rt::headless::HeadlessDriver driver(runtime);
    testing::RoadPilot pilot(driver, *root, log);
    // A fatal assertion inside the pilot leaves only the pilot's own function. This wrapper ends
    // the test as well, so a drive broken off that way is never written out as a script below.
    ASSERT_NO_FATAL_FAILURE(pilot.playToTheNextScreen());
    EXPECT_EQ(pilot.crashes(), 1);
    if (testing::roadScriptFolder())
        testing::writeRoadScript("drive.txt", pilot.script(kDriveHeader));
}

/// The pilot's script, played for two of the cars; its pictures are written below the data
/// directory (or to SUDSWORTH_SHOTS_DIR, to look at them).
class RoadScriptTest : public RoadPlayThroughTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoadScriptTest, TheDrivingScriptCrashesOnceThenWinsAndAsksForTheNextScreen) {
    // The skip passes over the screen where a car is chosen, so the model is set by hand, before
    // the script runs a frame.
    DataVo::petNo = GetParam();
    const char* shots = std::getenv("SUDSWORTH_SHOTS_DIR");
    // The model is part of the folder name, car3 or car8, so that one run's pictures cannot stand
    // in for the other's when their existence is checked.
    const std::filesystem::path dir =
        (shots ? std::filesystem::path(shots) : data.path()) / ("car" + std::to_string(GetParam()));
    std::filesystem::create_directories(dir);
    rt::headless::HeadlessDriver driver(runtime);
    driver.setScreenshotDir(dir.string());
    driver.setScreenshotWriter(rt::render::screenshotWriter());
    ASSERT_EQ(driver.run(testing::playScript("drive.txt")), 0);

    EXPECT_TRUE(log.contains("add tem "));
    // Exactly one: none would mean that the crash on purpose was missed, and more that the
    // recorded moves no longer fit the obstacles.
    EXPECT_EQ(logged(testing::RoadPilot::CRASH), 1);
    EXPECT_GE(logged("删除全部"), 2) << "the crash's game over, then the win";
    EXPECT_TRUE(log.contains("click next"));
    EXPECT_EQ(root->currentFrame(), 12) << "the next screen was asked for";
    EXPECT_TRUE(log.contains("dispose"));
    EXPECT_FALSE(tip().visible());
    for (const char* picture :
         {"road-countdown.png", "road-tip2.png", "road-crash.png", "road-obstacles.png", "road-end.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / picture)) << picture;
}

// Both cars replay the same drive.txt, so the choice of car must not change the random numbers
// drawn for the road.
INSTANTIATE_TEST_SUITE_P(TwoCars, RoadScriptTest, ::testing::Values(3, 8));

} // namespace
} // namespace game
