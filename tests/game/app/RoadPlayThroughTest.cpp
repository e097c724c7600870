// The driving mini-game played from the start of the game, as `sudsworth --headless --skip-to 10`
// plays it: the game's random numbers from the seed of repeatable runs, the skip sent once the
// title has started.

#include "game/minigame/Cartt.h"
#include "game/minigame/CountNumMC.h"
#include "game/minigame/RoadGameClip.h"
#include "game/minigame/TipBar.h"
#include "game/minigame/obstacle_mc.h"
#include "game/webgame/DataVo.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/gameHelp/MathUtils.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Stage.h"
#include "runtime/render/cairo/Screenshot.h"
#include "tests/game/support/RealGameFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace game {
namespace {

/// Where a finger steers the car: low on the road, under the car.
constexpr double kFingerY = 700;
/// Where a tap on the tip bar lands.
constexpr rt::Point kOnTheTips{560, 100};

class RoadPlayThroughTest : public testing::RealGameTest {
protected:
    void SetUp() override {
        RealGameTest::SetUp();
        MathUtils::setSeed(MathUtils::REPEATABLE_SEED);
        skipWhenStarted(10);
    }
    void TearDown() override {
        MathUtils::setRandom({});
        RealGameTest::TearDown();
    }

    RoadGameClip* road() const { return root->getChildByNameAs<RoadGameClip>("stepMC"); }
    TipBar& tip() const { return *TipBar::getHander(); }
    int logged(const std::string& line) const {
        return int(std::count(log.lines().begin(), log.lines().end(), line));
    }
    bool countingDown() const {
        const auto& children = road()->children();
        return std::any_of(children.begin(), children.end(),
                           [](const auto& c) { return dynamic_cast<CountNumMC*>(c.get()) != nullptr; });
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

    runFrames(120);
    ASSERT_EQ(root->currentFrame(), 11);
    EXPECT_EQ(bar->parent(), root.get());
    EXPECT_GT(root->getChildIndex(bar.get()), root->getChildIndex(road())) << "the tips show over the road";
    EXPECT_TRUE(bar->visible());
}

/// A player who watches the road: crashes once on purpose, then steers around every obstacle
/// for a whole run. What it does is written down as a script of the headless driver, which
/// `tests/game/app/scripts/drive.txt` is (SUDSWORTH_WRITE_ROAD_SCRIPT=FILE writes it anew).
class Pilot {
public:
    explicit Pilot(rt::Runtime& runtime) : m_runtime(runtime) {}

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            m_runtime.runVirtualFrame();
        m_waiting += n;
    }
    template <class F>
    bool until(F done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            frames(1);
        return done();
    }
    void say(const std::string& line) {
        if (m_waiting > 0)
            m_lines.push_back("frames " + std::to_string(m_waiting));
        m_waiting = 0;
        m_lines.push_back(line);
    }
    void click(rt::Point p) {
        say("click " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)));
        m_runtime.stage().pointerMove(p);
        m_runtime.stage().pointerDown(p);
        m_runtime.stage().pointerUp(p);
    }
    void press(int x) {
        say("down " + std::to_string(x) + " " + std::to_string(int(kFingerY)));
        m_finger = x;
        m_runtime.stage().pointerMove({double(x), kFingerY});
        m_runtime.stage().pointerDown({double(x), kFingerY});
    }
    void release() {
        say("up " + std::to_string(m_finger) + " " + std::to_string(int(kFingerY)));
        m_runtime.stage().pointerUp({double(m_finger), kFingerY});
    }
    /// One frame with the finger moved to `x` first (held down, it steers the car there).
    void slideFrame(int x) {
        if (x == m_finger) {
            frames(1);
            return;
        }
        say("move " + std::to_string(x) + " " + std::to_string(int(kFingerY)) + " 1");
        m_finger = x;
        m_runtime.stage().pointerMove({double(x), kFingerY});
        m_runtime.runVirtualFrame();
    }
    int finger() const { return m_finger; }

    /// Where an obstacle's middle may cross the line, and how far either side it reaches.
    static std::vector<std::pair<double, double>> crossings(const obstacle_mc& o) {
        const double widthAtOne = o.scaleX() > 0 ? o.width() / o.scaleX() : 0;
        std::vector<std::pair<double, double>> at;
        for (const double s : {0.44, 0.6234}) // drawn a tick before the line, slow or fast
            at.emplace_back(758 + o.xx * s, widthAtOne * s / 3);
        return at;
    }
    /// True when the car at `x` may meet an obstacle coming near.
    static bool threatened(const RoadGameClip& road, double x) {
        for (const auto& child :
             road.getChildByNameAs<rt::DisplayObjectContainer>("objects_mc")->children()) {
            const auto* o = dynamic_cast<const obstacle_mc*>(child.get());
            if (!o || !o->obstacle || o->zz > 2400)
                continue;
            for (const auto& [middle, reach] : crossings(*o)) {
                if (middle + reach + 30 > x && middle - reach - 30 < x + Cartt::WIDTH)
                    return true;
            }
        }
        return false;
    }
    /// The nearest place to the car where nothing near can meet it.
    static int safePlace(const RoadGameClip& road, double carX) {
        int best = int(carX);
        double bestDistance = 1e9;
        for (int x = 40; x <= 1040; x += 10) {
            if (!threatened(road, x) && std::abs(x - carX) < bestDistance) {
                best = x;
                bestDistance = std::abs(x - carX);
            }
        }
        return best;
    }

    std::string script() const {
        std::string text =
            "# Drives the mini-game headless, with --skip-to 10 (headless runs draw their random\n"
            "# numbers from a fixed seed): the tips, a crash on purpose, the tips again, a run of\n"
            "# 30 seconds around every obstacle, the end banner and the next button. Written by the\n"
            "# road pilot of tests/game/app/RoadPlayThroughTest.cpp.\n";
        for (const auto& line : m_lines)
            text += line + "\n";
        if (m_waiting > 0)
            text += "frames " + std::to_string(m_waiting) + "\n";
        return text;
    }

private:
    rt::Runtime& m_runtime;
    std::vector<std::string> m_lines;
    int m_waiting = 0;
    int m_finger = 640;
};

TEST_F(RoadPlayThroughTest, APlayerWhoWatchesTheRoadCrashesOnceOnPurposeThenWins) {
    Pilot pilot(runtime);
    ASSERT_TRUE(pilot.until([this] { return road() && countingDown(); }, 200));
    pilot.frames(45); // past the white fade, which takes the taps while it lasts
    pilot.say("screenshot countdown.png");
    pilot.click(kOnTheTips); // the second tip
    ASSERT_EQ(tip().currentFrame(), 2);
    pilot.frames(20);
    pilot.click(kOnTheTips); // and away: a new count-down
    ASSERT_FALSE(tip().visible());

    // The first run: into the first obstacle.
    ASSERT_TRUE(pilot.until([this] { return road()->isPlay && !countingDown(); }, 200));
    pilot.press(640);
    ASSERT_TRUE(pilot.until([this] { return !road()->arr.empty(); }, 400));
    const auto& first = *road()->arr.front();
    const int aim = int(std::lround(758 + first.xx * 0.6234 - Cartt::WIDTH / 2));
    ASSERT_TRUE(pilot.until(
        [&] {
            pilot.slideFrame(aim);
            return logged("撞了") == 1;
        },
        200));
    pilot.frames(5);
    pilot.say("screenshot crash.png");
    pilot.release();

    // The pause, the tips again, and the run that wins.
    ASSERT_TRUE(pilot.until([this] { return tip().visible() && tip().currentFrame() == 1; }, 60));
    pilot.frames(24);
    pilot.click(kOnTheTips);
    pilot.frames(12);
    pilot.click(kOnTheTips);
    ASSERT_FALSE(tip().visible());
    ASSERT_TRUE(pilot.until([this] { return road()->isPlay && !countingDown(); }, 200));
    const int runStart = rt::getTimer();
    pilot.press(int(road()->getChildByName("car_mc")->x()));
    bool pictured = false;
    while (!tip().isEnd) {
        ASSERT_EQ(logged("撞了"), 1) << "crashed at " << rt::getTimer() - runStart << " ms into the run";
        ASSERT_LT(rt::getTimer() - runStart, 31000);
        const double carX = road()->getChildByName("car_mc")->x();
        int target = pilot.finger();
        if (Pilot::threatened(*road(), carX) || Pilot::threatened(*road(), target))
            target = Pilot::safePlace(*road(), carX);
        pilot.slideFrame(target);
        const auto& layer = road()->getChildByNameAs<rt::DisplayObjectContainer>("objects_mc")->children();
        auto within = [&](double nearest, double farthest) {
            return std::any_of(layer.begin(), layer.end(), [&](const auto& c) {
                const auto* o = dynamic_cast<const obstacle_mc*>(c.get());
                return o && o->obstacle && o->zz >= nearest && o->zz <= farthest;
            });
        };
        if (!pictured && within(150, 450) && within(1200, 3000)) { // one near, one far
            pilot.say("screenshot obstacles.png");
            pictured = true;
        }
    }
    EXPECT_TRUE(pictured) << "one obstacle near and one far at once";
    pilot.release();
    pilot.frames(24);
    pilot.say("screenshot end.png");
    pilot.say("click btnNext");
    const rt::Point next = root->getChildByName("btnNext")->getBounds(nullptr).centre();
    runtime.stage().pointerMove(next);
    runtime.stage().pointerDown(next);
    runtime.stage().pointerUp(next);
    pilot.frames(12);
    EXPECT_EQ(root->currentFrame(), 12) << "on to the colour choice";

    if (const char* path = std::getenv("SUDSWORTH_WRITE_ROAD_SCRIPT")) {
        std::ofstream out(path);
        out << pilot.script();
        EXPECT_TRUE(out.good()) << path;
    }
}

/// The pilot's script, played for two of the cars; its pictures are written below the data
/// directory (or to SUDSWORTH_SHOTS_DIR, to look at them).
class RoadScriptTest : public RoadPlayThroughTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoadScriptTest, TheDrivingScriptCrashesOnceThenWinsAndAsksForTheNextScreen) {
    DataVo::petNo = GetParam();
    std::ifstream file(std::string(SCRIPTS_DIR) + "/drive.txt");
    ASSERT_TRUE(file);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string error;
    const auto script = rt::headless::Script::parse(text, error);
    ASSERT_TRUE(script) << error;
    const char* shots = std::getenv("SUDSWORTH_SHOTS_DIR");
    const std::filesystem::path dir =
        (shots ? std::filesystem::path(shots) : data.path()) / ("car" + std::to_string(GetParam()));
    std::filesystem::create_directories(dir);
    rt::headless::HeadlessDriver driver(runtime);
    driver.setScreenshotDir(dir.string());
    driver.setScreenshotWriter(rt::render::screenshotWriter());
    ASSERT_EQ(driver.run(*script), 0);

    EXPECT_TRUE(log.contains("add tem "));
    EXPECT_EQ(logged("撞了"), 1);
    EXPECT_GE(logged("删除全部"), 2) << "the crash's game over, then the win";
    EXPECT_TRUE(log.contains("click next"));
    EXPECT_EQ(root->currentFrame(), 12) << "the next screen was asked for";
    EXPECT_TRUE(log.contains("dispose"));
    EXPECT_FALSE(tip().visible());
    for (const char* picture : {"countdown.png", "crash.png", "obstacles.png", "end.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / picture)) << picture;
}

INSTANTIATE_TEST_SUITE_P(TwoCars, RoadScriptTest, ::testing::Values(3, 8));

} // namespace
} // namespace game
