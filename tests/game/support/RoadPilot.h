#pragma once

#include "game/minigame/Cartt.h"
#include "game/minigame/CountNumMC.h"
#include "game/minigame/RoadGameClip.h"
#include "game/minigame/TipBar.h"
#include "game/minigame/obstacle_mc.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Scheduler.h"
#include "runtime/platform/headless/HeadlessDriver.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace game::testing {

/// A player who watches the road: crashes once on purpose, then steers around every obstacle
/// for a whole run and goes on to the next screen. Everything it does is a line of a headless
/// script, played by the driver as it is written, so the script it gives back replays its game
/// exactly (for as long as the road brings the same obstacles at the same times).
class RoadPilot {
public:
    /// Where a finger steers the car: low on the road, under the car.
    static constexpr int FINGER_Y = 700;
    /// Where a tap on the tip bar lands.
    static constexpr rt::Point ON_THE_TIPS{560, 100};
    /// The lines a crash writes to the log.
    static constexpr const char* CRASH = "撞了";

    RoadPilot(rt::headless::HeadlessDriver& driver, rt::MovieClip& root, const rt::testing::LogCapture& log)
        : m_driver(driver), m_root(root), m_log(log), m_crashesBefore(crashesLogged()) {}

    /// Plays the driving game from its start (or just before it) to the next screen: the tips,
    /// a crash on purpose, the tips again, a run of 30 seconds around every obstacle, the end
    /// banner and the next button, with pictures "road-countdown.png" (the first tip),
    /// "road-tip2.png", "road-crash.png", "road-obstacles.png" (one obstacle near and one far)
    /// and "road-end.png". A fatal test failure when it cannot.
    void playToTheNextScreen() {
        ASSERT_TRUE(until([this] { return road() && countingDown(); }, 200)) << "no road game came";
        frames(45); // past the white fade, which takes the taps while it lasts
        act("screenshot road-countdown.png");
        act(click(ON_THE_TIPS)); // the second tip
        ASSERT_EQ(tip().currentFrame(), 2);
        frames(20);
        act("screenshot road-tip2.png");
        act(click(ON_THE_TIPS)); // and away: a new count-down
        ASSERT_FALSE(tip().visible());

        // The first run: into the first obstacle.
        ASSERT_TRUE(until([this] { return road()->isPlay && !countingDown(); }, 200));
        press(640);
        ASSERT_TRUE(until([this] { return !road()->arr.empty(); }, 400));
        const auto& first = *road()->arr.front();
        const int aim = int(std::lround(758 + first.xx * 0.6234 - Cartt::WIDTH / 2));
        ASSERT_TRUE(until(
            [&] {
                slideFrame(aim);
                return crashes() == 1;
            },
            200));
        frames(5);
        act("screenshot road-crash.png");
        release();

        // The pause, the tips again, and the run that wins.
        ASSERT_TRUE(until([this] { return tip().visible() && tip().currentFrame() == 1; }, 60));
        frames(24);
        act(click(ON_THE_TIPS));
        frames(12);
        act(click(ON_THE_TIPS));
        ASSERT_FALSE(tip().visible());
        ASSERT_TRUE(until([this] { return road()->isPlay && !countingDown(); }, 200));
        const int runStart = rt::getTimer();
        press(int(car().x()));
        bool pictured = false;
        while (!tip().isEnd) {
            ASSERT_EQ(crashes(), 1) << "crashed at " << rt::getTimer() - runStart << " ms into the run";
            ASSERT_LT(rt::getTimer() - runStart, 31000);
            int target = m_finger;
            if (threatened(car().x()) || threatened(target))
                target = safePlace(car().x());
            slideFrame(target);
            if (!pictured && obstacleWithin(150, 450) && obstacleWithin(1200, 3000)) {
                act("screenshot road-obstacles.png");
                pictured = true;
            }
        }
        EXPECT_TRUE(pictured) << "one obstacle near and one far at once";
        release();
        frames(24);
        act("screenshot road-end.png");
        act("click btnNext");
        frames(12);
        ASSERT_EQ(m_root.currentFrame(), 12) << "on to the colour choice";
    }

    /// What it played, as a script: the comment lines of `header`, then one command a line.
    std::string script(const std::string& header) const {
        std::string text = header;
        for (const auto& line : m_lines)
            text += line + "\n";
        if (m_waiting > 0)
            text += "frames " + std::to_string(m_waiting) + "\n";
        return text;
    }

    /// The crashes logged since the pilot took the wheel.
    int crashes() const { return crashesLogged() - m_crashesBefore; }

private:
    int crashesLogged() const { return int(std::count(m_log.lines().begin(), m_log.lines().end(), CRASH)); }
    RoadGameClip* road() const { return m_root.getChildByNameAs<RoadGameClip>("stepMC"); }
    rt::DisplayObject& car() const { return *road()->getChildByName("car_mc"); }
    static TipBar& tip() { return *TipBar::getHander(); }
    const std::vector<std::shared_ptr<rt::DisplayObject>>& obstacles() const {
        return road()->getChildByNameAs<rt::DisplayObjectContainer>("objects_mc")->children();
    }
    bool countingDown() const {
        const auto& children = road()->children();
        return std::any_of(children.begin(), children.end(),
                           [](const auto& c) { return dynamic_cast<CountNumMC*>(c.get()) != nullptr; });
    }
    bool obstacleWithin(double nearest, double farthest) const {
        return std::any_of(obstacles().begin(), obstacles().end(), [&](const auto& c) {
            const auto* o = dynamic_cast<const obstacle_mc*>(c.get());
            return o && o->obstacle && o->zz >= nearest && o->zz <= farthest;
        });
    }

    /// Plays one line of script and writes it down, after the frames waited since the last.
    void act(const std::string& line) {
        if (m_waiting > 0)
            m_lines.push_back("frames " + std::to_string(m_waiting));
        m_waiting = 0;
        m_lines.push_back(line);
        std::string error;
        const auto parsed = rt::headless::Script::parse(line, error);
        ASSERT_TRUE(parsed) << error;
        ASSERT_EQ(m_driver.run(*parsed), 0) << line;
    }
    void frames(int n) {
        m_driver.runFrames(n);
        m_waiting += n;
    }
    template <class F>
    bool until(F done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            frames(1);
        return done();
    }
    static std::string click(rt::Point p) {
        return "click " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y));
    }
    void press(int x) {
        m_finger = x;
        act("down " + std::to_string(x) + " " + std::to_string(FINGER_Y));
    }
    void release() { act("up " + std::to_string(m_finger) + " " + std::to_string(FINGER_Y)); }
    /// One frame with the finger moved to `x` first (held down, it steers the car there).
    void slideFrame(int x) {
        if (x == m_finger) {
            frames(1);
            return;
        }
        m_finger = x;
        act("move " + std::to_string(x) + " " + std::to_string(FINGER_Y) + " 1");
    }

    /// Where an obstacle's middle may cross the line, and how far either side it reaches.
    static std::vector<std::pair<double, double>> crossings(const obstacle_mc& o) {
        const double widthAtOne = o.scaleX() > 0 ? o.width() / o.scaleX() : 0;
        std::vector<std::pair<double, double>> at;
        for (const double s : {0.44, 0.6234}) // drawn a tick before the line, slow or fast
            at.emplace_back(758 + o.xx * s, widthAtOne * s / 3);
        return at;
    }
    /// True when the car at `x` may meet an obstacle coming near.
    bool threatened(double x) const {
        for (const auto& child : obstacles()) {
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
    int safePlace(double carX) const {
        int best = int(carX);
        double bestDistance = 1e9;
        for (int x = 40; x <= 1040; x += 10) {
            if (!threatened(x) && std::abs(x - carX) < bestDistance) {
                best = x;
                bestDistance = std::abs(x - carX);
            }
        }
        return best;
    }

    rt::headless::HeadlessDriver& m_driver;
    rt::MovieClip& m_root;
    const rt::testing::LogCapture& m_log;
    const int m_crashesBefore;
    std::vector<std::string> m_lines;
    int m_waiting = 0;
    int m_finger = 640;
};

/// The folder that SUDSWORTH_WRITE_ROAD_SCRIPTS names: the tests that drive with the pilot
/// write their driving scripts there anew (normally tests/game/app/scripts). None when unset.
inline std::optional<std::filesystem::path> roadScriptFolder() {
    const char* folder = std::getenv("SUDSWORTH_WRITE_ROAD_SCRIPTS");
    return folder && *folder ? std::optional<std::filesystem::path>(folder) : std::nullopt;
}

/// Writes `text` as `fileName` into `roadScriptFolder()`.
inline void writeRoadScript(const std::string& fileName, const std::string& text) {
    const auto folder = roadScriptFolder();
    ASSERT_TRUE(folder);
    std::ofstream out(*folder / fileName);
    out << text;
    EXPECT_TRUE(out.good()) << *folder / fileName;
}

} // namespace game::testing
