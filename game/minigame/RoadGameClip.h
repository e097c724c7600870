#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/Geometry.h"
#include "runtime/core/MovieClip.h"

#include <memory>
#include <string_view>
#include <vector>

namespace game {

class Cartt;
class ProgressBar;
class TipBar;
class obstacle_mc;

/// The driving game: the player's car drives away from the viewer, obstacles come out of the
/// vanishing point and grow under a simple perspective, and a crash-type hit on the line at the
/// car's height stops the run; after a short pause a count-down starts it again with the clock
/// at zero. 30 seconds without a crash win: the end banner shows and `NEXT_GAME` is sent.
///
/// Children from the art: "bg", "car_mc" (`Cartt`), "objects_mc" (holding the template
/// "obstacle_mc"), "over", "progressBar" and "tiao". All motion is per frame tick; the clock is
/// the runtime's.
class RoadGameClip : public rt::MovieClip {
public:
    /// Sent on the clip itself (not bubbling) when the game has been won.
    static constexpr const char* NEXT_GAME = "nextGame";
    /// The running engine, looped while driving.
    static constexpr const char* ENGINE_SOUND = "petRun";
    static constexpr int ENGINE_LOOPS = 9999;
    /// Share of the remaining distance the car covers per tick.
    static constexpr double EASING = 0.7;
    /// Where obstacles are spawned, and how much faster oncoming cars close in per tick.
    static constexpr double SPAWN_DEPTH = 3000;
    static constexpr double ONCOMING_CLOSING = 40;
    /// The slowdown timer's interval.
    static constexpr double SLOWDOWN_INTERVAL_MS = 40;
    /// Firings of the slowdown timer: the pause of a crash, the slide on oil, on water.
    static constexpr int CRASH_PAUSE = 20;
    static constexpr int OIL_SLIDE = 15;
    static constexpr int WATER_SLIDE = 5;
    /// Where the car stands when a run starts.
    static constexpr double START_X = 471;
    /// Where the count-down shows.
    static constexpr rt::Point COUNT_DOWN_AT{996, 145};

    // The game's state, with the values of a clip first shown. `speed`, `distance` and
    // `countDown` carry over from one run to the next.
    int totalTimeAllowed = 30;                     ///< seconds of crash-free driving that win
    int startTime = 0;                             ///< runtime clock (ms) when the current run started
    int countDown = 1;                             ///< number of the next spawn opportunity
    double targetDistance = 2000;                  ///< distance between spawn opportunities
    int disableCountdown = 0;                      ///< firings left on the slowdown timer
    int disableGameplayINT = -1;                   ///< the running slowdown timer, or −1
    bool isPlay = false;                           ///< true only while the car is driving
    double _targetX = 640;                         ///< x the car steers toward
    double _vx = 0;                                ///< the car's last horizontal step
    double accel = 0.5;                            ///< acceleration per tick
    double friction = 0.98;                        ///< speed multiplier per tick
    double speed = 0;                              ///< distance covered per tick
    double distance = 0;                           ///< distance driven since the clip was made
    std::vector<std::shared_ptr<obstacle_mc>> arr; ///< obstacles tracked in this run
    double focalLength = 150;
    double ty = 155;                 ///< vertical shift of the road picture
    rt::Point origin{758, 230 + ty}; ///< the vanishing point
    double collisionLine = 470 + ty; ///< obstacles hit the car as they cross this y

    RoadGameClip() = default;
    ~RoadGameClip() override;

    /// Prepares the game and starts the first count-down; the tip bar shows its first page.
    void InitGame();
    /// Stops the progress bar's own animation; the host calls it before removing the clip.
    void nextGame();

    // Reactions the obstacles call by their kind.
    void collidePoints(obstacle_mc& obstacle);
    void collideBarrier(obstacle_mc& obstacle);
    void collideCone(obstacle_mc& obstacle);
    void collideOil();
    void collideWater();
    /// A crash: the run stops and, after the pause, ends with 0.
    void collideCar();

private:
    /// Ends a run: 0 after a crash (a new count-down follows), `totalTimeAllowed` when won.
    void GameOver(int value);
    void delyTreeToGamePlay();
    void GamePlay(rt::Event& event);
    void __tipPlay(rt::Event& event);
    void __enterFrame(rt::Event& event);
    void __mouseDown(rt::MouseEvent& event);
    void __mouseUp(rt::MouseEvent& event);
    void __mouseMove(rt::MouseEvent& event);

    void controlTime();
    void UpdataMove();
    void controlSpeed();
    void obstacleCountDown();
    void createOncomingVehicle();
    void duplicateSprite(double x, std::string_view kind);
    void perpectiveMove(rt::Event& event);
    /// Keeps the objects layer in depth order: the obstacle in front of every farther one.
    void sortIntoLayer(obstacle_mc& obstacle);
    void place(obstacle_mc& obstacle) const;
    void removeSprite();
    /// Takes every obstacle off the list and off the road.
    void clearObstacles();

    /// Starts the slowdown timer with `count` firings, replacing a running one.
    void startSlowdown(int count);
    void stopSlowdown();
    void disableGameplay();

    Cartt* car() const;
    rt::MovieClip* clip(std::string_view name) const;
    ProgressBar* progressBar() const;
    rt::DisplayObjectContainer* objects() const;
    void steerTo(const rt::MouseEvent& event);
};

} // namespace game
