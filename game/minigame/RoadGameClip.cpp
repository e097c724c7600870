/*
 * Runs the driving game as a cycle of count-down, run and end. `InitGame` starts a count-down,
 * whose end calls `GamePlay`; from then on `__enterFrame` advances clock, steering, speed and
 * spawning each tick, while every obstacle moves itself through its own frame listener. `isPlay`
 * gates all motion, and one slowdown timer serves both slides and the pause after a crash.
 * `GameOver` closes each run: 0 leads to another count-down, any other value to `NEXT_GAME`.
 */
#include "game/minigame/RoadGameClip.h"

#include "game/minigame/Cartt.h"
#include "game/minigame/CountNumMC.h"
#include "game/minigame/TipBar.h"
#include "game/minigame/obstacle_mc.h"
#include "game/webgame/commonLink/ProgressBar.h"
#include "game/webgame/gameHelp/MathUtils.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "runtime/core/Library.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

constexpr double kAccelStep = 0.02;
constexpr double kAccelMax = 2;
constexpr double kStartAccel = 0.5;
constexpr double kGrip = 0.98;
constexpr double kSlippery = 0.08;
/// Obstacles stand on the road this far below the eye.
constexpr double kGround = 385;
constexpr int kConeFallenLooks = 5;

/// Children of the road that only show: presses on them count as presses on the road.
constexpr std::string_view kPictureChildren[] = {"bg", "objects_mc", "progressBar", "tiao"};

} // namespace

RoadGameClip::~RoadGameClip() {
    // The timer's callback holds only a weak reference, so this is about ending the interval,
    // which would otherwise keep firing without a clip.
    stopSlowdown();
}

Cartt* RoadGameClip::car() const {
    return getChildByNameAs<Cartt>("car_mc");
}
rt::MovieClip* RoadGameClip::clip(std::string_view name) const {
    return getChildByNameAs<rt::MovieClip>(name);
}
ProgressBar* RoadGameClip::progressBar() const {
    return getChildByNameAs<ProgressBar>("progressBar");
}
rt::DisplayObjectContainer* RoadGameClip::objects() const {
    return getChildByNameAs<rt::DisplayObjectContainer>("objects_mc");
}

// A missing child is logged but does not stop the game: later code looks children up by name each
// time and skips those that are absent.
void RoadGameClip::InitGame() {
    for (const char* name : {"bg", "car_mc", "objects_mc", "over", "progressBar", "tiao"}) {
        if (!getChildByName(name))
            rt::Log::write(std::string("[RoadGameClip] the road has no \"") + name + "\"");
    }
    if (auto* tiao = clip("tiao"))
        tiao->gotoAndStop(1);
    isPlay = false;

    const auto tip = TipBar::getHander();
    tip->gotoAndStop(1);
    tip->show();
    tip->addEventListener(TipBar::GAME_PLAY, this, &RoadGameClip::__tipPlay);

    if (auto* bar = progressBar()) {
        bar->show();
        bar->setTotal(totalTimeAllowed);
        bar->setValue(0);
    }
    for (const auto name : kPictureChildren) {
        if (auto* child = getChildByName(name)) {
            if (auto* interactive = child->asInteractive())
                interactive->setMouseEnabled(false);
            if (auto* container = child->asContainer())
                container->setMouseChildren(false);
        }
    }
    if (auto* c = car()) {
        c->setButtonMode(true);
        c->setMouseChildren(false);
    }
    delyTreeToGamePlay();
}

void RoadGameClip::nextGame() {
    if (auto* bar = progressBar())
        bar->remove();
}

void RoadGameClip::__tipPlay(rt::Event&) {
    delyTreeToGamePlay();
}

// Reached from `InitGame`, from the tip bar's `GAME_PLAY` and from a lost run in `GameOver`, so a
// count-down may begin while another is still showing or a run is going.
void RoadGameClip::delyTreeToGamePlay() {
    std::shared_ptr<CountNumMC> count;
    if (auto* runtime = rt::Runtime::current())
        count = runtime->library().make<CountNumMC>("CountNumMC");
    if (!count) {
        rt::Log::write("[RoadGameClip] the library has no \"CountNumMC\"; driving starts at once");
        count = std::make_shared<CountNumMC>();
    }
    count->setPosition(COUNT_DOWN_AT.x, COUNT_DOWN_AT.y);
    addChild(count);
    if (auto* over = clip("over")) {
        over->gotoAndStop(1);
        over->setVisible(true);
    }
    // The listener must be in place before the frame test below, which may send the event at once.
    count->addEventListener(CountNumMC::PLAY_TO_GAME, this, &RoadGameClip::GamePlay);
    if (count->totalFrames() < CountNumMC::LAST_FRAME) {
        // Without its art the count-down can never reach its end.
        rt::Event done(CountNumMC::PLAY_TO_GAME);
        count->dispatchEvent(done);
        // A count-down that reaches its last frame takes itself off the road; one cut short here
        // has to be removed by hand.
        removeChild(count.get());
    }
}

void RoadGameClip::GamePlay(rt::Event& event) {
    if (event.target())
        event.target()->removeEventListener(CountNumMC::PLAY_TO_GAME, this, &RoadGameClip::GamePlay);
    // A count-down can end while a run is going: the engine of that run stops first, or its
    // loop would play on untracked.
    ISoundPlayer::stop(ENGINE_SOUND);
    ISoundPlayer::play(ENGINE_SOUND, ENGINE_LOOPS);
    if (auto* tiao = clip("tiao"))
        tiao->gotoAndPlay(2);
    if (auto* over = clip("over"))
        over->gotoAndPlay(2);
    isPlay = true;
    // A run that starts while one is going takes the old run's obstacles off the road too: out
    // of the list, nothing would ever clear them.
    clearObstacles();
    if (auto* bar = progressBar())
        bar->setValue(0);
    // `_targetX` is not reset, so the car at once steers from 471 toward the last target, or 640
    // if nothing was pressed yet.
    if (auto* c = car())
        c->setX(START_X);
    startTime = rt::getTimer();
    addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &RoadGameClip::__mouseDown);
    addEventListener(rt::MouseEvent::MOUSE_UP, this, &RoadGameClip::__mouseUp);
    addEventListener(rt::Event::ENTER_FRAME, this, &RoadGameClip::__enterFrame);
}

void RoadGameClip::__mouseDown(rt::MouseEvent& event) {
    addEventListener(rt::MouseEvent::MOUSE_MOVE, this, &RoadGameClip::__mouseMove);
    // A tap steers too, so a child need not slide to be understood.
    steerTo(event);
}
void RoadGameClip::__mouseUp(rt::MouseEvent&) {
    removeEventListener(rt::MouseEvent::MOUSE_MOVE, this, &RoadGameClip::__mouseMove);
}
void RoadGameClip::__mouseMove(rt::MouseEvent& event) {
    steerTo(event);
}
// The pointer's x becomes the target for the car's left edge. Outside a run the target stays as it
// was.
void RoadGameClip::steerTo(const rt::MouseEvent& event) {
    if (isPlay)
        _targetX = globalToLocal(event.stagePoint()).x;
}

// `isPlay` is tested again before each step because `controlTime` can end the run within this same
// tick.
void RoadGameClip::__enterFrame(rt::Event&) {
    if (isPlay)
        controlTime();
    if (isPlay)
        UpdataMove();
    if (isPlay)
        controlSpeed();
    obstacleCountDown();
}

void RoadGameClip::controlTime() {
    // Whole seconds, rounded down: 29999 ms still counts as 29 and drives on, 30000 ms gives 30
    // and wins.
    const int elapsed = int(std::floor((rt::getTimer() - startTime) / 1000.0));
    auto* bar = progressBar();
    if (bar)
        bar->setValue(elapsed);
    // With a bar present its own value decides, otherwise the measured time does.
    if ((bar ? bar->value() : elapsed) < totalTimeAllowed)
        return;
    removeSprite();
    const auto tip = TipBar::getHander();
    // Set before `GameOver`, which reads it to choose the end banner over the first page.
    tip->isEnd = true;
    // From here on the tip bar can no longer start another count-down.
    tip->removeEventListener(TipBar::GAME_PLAY, this, &RoadGameClip::__tipPlay);
    GameOver(totalTimeAllowed);
}

void RoadGameClip::UpdataMove() {
    Cartt* c = car();
    if (!c)
        return;
    const double d = _targetX - c->x();
    // From x 471 with target 640 the step is 0.7 * 169 = 118.3, which puts the car at 589.3; the
    // steps shrink as it gets closer.
    if (std::abs(d) >= 1)
        _vx = EASING * d;
    c->setX(c->x() + _vx);
}

void RoadGameClip::controlSpeed() {
    accel = std::min(accel + kAccelStep, kAccelMax);
    // Speed tends toward accel / (1 - friction). At the cap of 2 that is 100 per tick with normal
    // grip, but only about 2.2 on a slippery road.
    speed = speed * friction + accel;
    distance += speed;
}

void RoadGameClip::obstacleCountDown() {
    // Opportunity n comes once the distance reaches n * 2000: the first at 2000, the second at
    // 4000. At 100 per tick that is one every 20 ticks. `countDown` starts at 1 and only grows, so
    // the division is never by zero.
    if (distance / countDown < targetDistance)
        return;
    const double x = 800 - MathUtils::random() * 1800;
    // The two tests draw separately. With evenly spread values from 0 to 1, a tenth of the
    // opportunities stay empty, 18 percent (0.9 * 0.2) bring an oncoming car and 72 percent a
    // standard obstacle.
    if (MathUtils::random() > 0.9) {
        // a gap in the traffic
    } else if (MathUtils::random() > 0.8) {
        createOncomingVehicle();
    } else {
        duplicateSprite(x, "standard");
    }
    // An empty gap uses up its number too; otherwise the next tick would draw again for the same
    // distance.
    ++countDown;
}

void RoadGameClip::createOncomingVehicle() {
    double x = std::floor(MathUtils::random() * 600);
    if (MathUtils::random() * 2 > 1)
        x = -x;
    duplicateSprite(x, "oncomingCar");
}

void RoadGameClip::duplicateSprite(double x, std::string_view kind) {
    auto* layer = objects();
    rt::Runtime* runtime = rt::Runtime::current();
    auto obstacle = runtime ? runtime->library().make<obstacle_mc>("obstacle_mc") : nullptr;
    if (!layer || !obstacle) {
        rt::Log::write("[RoadGameClip] no obstacle can be made");
        return;
    }
    layer->addChild(obstacle);
    obstacle->setMouseEnabled(false);
    obstacle->setMouseChildren(false);
    obstacle->xx = x;
    obstacle->yy = kGround;
    obstacle->zz = SPAWN_DEPTH;
    // Marks a spawned obstacle, so `sortIntoLayer` compares its depth; unmarked children of the
    // layer stay behind it.
    obstacle->obstacle = true;
    if (kind == "standard") {
        obstacle->gotoAndStop("bad");
    } else {
        obstacle->gotoAndStop("oncomingCar");
        obstacle->oncoming = true;
        if (auto* oncoming = obstacle->getChildByNameAs<rt::MovieClip>("car_mc")) {
            // Cars more than 300 to either side switch to another view; those nearer the middle
            // keep the frame they have.
            if (x > 300)
                oncoming->gotoAndStop("pos2");
            else if (x < -300)
                oncoming->gotoAndStop("pos4");
        }
    }
    // Drawn where it starts, far away, so it never shows a frame at full size.
    place(*obstacle);
    arr.push_back(obstacle);
    obstacle->addEventListener(rt::Event::ENTER_FRAME, this, &RoadGameClip::perpectiveMove);
    rt::Log::write("add tem " + std::to_string(arr.size()));
}

// Moves one obstacle by one tick. While `isPlay` is false it returns early, so the traffic stands
// still during the pause after a crash.
void RoadGameClip::perpectiveMove(rt::Event& event) {
    auto* obstacle = dynamic_cast<obstacle_mc*>(event.target());
    auto* layer = objects();
    if (!obstacle || !layer || !isPlay)
        return;
    obstacle->zz -= speed;
    if (obstacle->oncoming)
        obstacle->zz -= ONCOMING_CLOSING;
    sortIntoLayer(*obstacle);
    // Past the viewer. `arr` still holds the clip until the run is cleared. Leaving here also
    // keeps the divisor below at 150 or more, so the scale never exceeds 1.
    if (obstacle->zz < 0) {
        obstacle->removeEventListener(rt::Event::ENTER_FRAME, this, &RoadGameClip::perpectiveMove);
        layer->removeChild(obstacle);
        return;
    }
    const double scale = focalLength / (focalLength + obstacle->zz);
    // With `yy` at 385 and the vanishing point at y 385, the line at 625 is reached when `zz`
    // falls to about 90.6.
    obstacle->tempy = origin.y + obstacle->yy * scale;
    // Against the obstacle as it was last drawn: it crosses the line in this tick.
    if (const Cartt* c = car(); c && obstacle->y() < collisionLine && obstacle->tempy >= collisionLine) {
        // A third of the drawn width counts on each side of the obstacle's x. With the car at 471
        // (covering up to 686) and an obstacle 90 wide, x between 441 and 716 is a hit.
        const double reach = obstacle->width() / 3;
        if (obstacle->x() + reach > c->x() && obstacle->x() - reach < c->x() + Cartt::WIDTH)
            obstacle->collide();
    }
    // After a crossing the drawn y is on or past the line, so the same obstacle cannot hit twice.
    place(*obstacle);
}

// The index is the number of children that belong behind the obstacle. At depth 500, among others
// at 1200, 800 and 300 plus one unmarked child, it is 3, leaving only the one at 300 in front. The
// caller has already checked that the layer exists.
void RoadGameClip::sortIntoLayer(obstacle_mc& obstacle) {
    auto* layer = objects();
    int index = 0;
    for (const auto& child : layer->children()) {
        const auto* other = dynamic_cast<const obstacle_mc*>(child.get());
        if (child.get() != &obstacle && (!other || !other->obstacle || other->zz > obstacle.zz))
            ++index;
    }
    layer->setChildIndex(&obstacle, index);
}

void RoadGameClip::place(obstacle_mc& obstacle) const {
    // At the spawn depth of 3000 the scale is 150 / 3150, about 0.048: an obstacle with `xx` 600
    // appears near x 786.6, y 403.3, and spreads outward as `zz` shrinks.
    const double scale = focalLength / (focalLength + obstacle.zz);
    obstacle.setPosition(origin.x + obstacle.xx * scale, origin.y + obstacle.yy * scale);
    obstacle.setScale(scale);
}

void RoadGameClip::collidePoints(obstacle_mc& obstacle) {
    rt::Log::write("得到分数");
    obstacle.gotoAndStop(obstacle_mc::COLLECTED_FRAME);
}

void RoadGameClip::collideBarrier(obstacle_mc& obstacle) {
    if (auto* animation = obstacle.getChildByNameAs<rt::MovieClip>("ani_mc"))
        animation->gotoAndPlay("crash");
    // A speed of 100 drops to 25, and acceleration needs 99 ticks to climb back to its cap.
    accel = 0.025;
    speed /= 4;
}

void RoadGameClip::collideCone(obstacle_mc& obstacle) {
    obstacle.setZ(obstacle.z() + 3 * speed);
    // Costs a fifteenth of the speed: 75 becomes 70.
    speed -= speed / 15;
    if (auto* cone = obstacle.getChildByNameAs<rt::MovieClip>("cone_mc"))
        cone->gotoAndStop(2 + int(MathUtils::random() * kConeFallenLooks));
}

void RoadGameClip::collideOil() {
    // At full speed the next tick falls from 100 to 10 (100 * 0.08 + 2). The slide lasts 15
    // firings of 40 ms, about 600 ms; on water it is about 200 ms.
    friction = kSlippery;
    startSlowdown(OIL_SLIDE);
}

void RoadGameClip::collideWater() {
    friction = kSlippery;
    startSlowdown(WATER_SLIDE);
}

void RoadGameClip::collideCar() {
    rt::Log::write("撞了");
    if (auto* c = car())
        c->playCrash();
    // Freezes the run but leaves its listeners and engine sound until `GameOver`, about 800 ms
    // later. A slide in progress loses its timer to this pause.
    isPlay = false;
    if (auto* tiao = clip("tiao"))
        tiao->gotoAndStop(1);
    startSlowdown(CRASH_PAUSE);
}

void RoadGameClip::startSlowdown(int count) {
    stopSlowdown();
    disableCountdown = count;
    // A weak reference keeps the timer from prolonging the clip's life; once the clip is gone the
    // callback does nothing.
    std::weak_ptr<rt::EventDispatcher> self = weak_from_this();
    disableGameplayINT = int(rt::setInterval(
        [self] {
            if (auto road = std::static_pointer_cast<RoadGameClip>(self.lock()))
                road->disableGameplay();
        },
        SLOWDOWN_INTERVAL_MS));
}

void RoadGameClip::stopSlowdown() {
    if (disableGameplayINT >= 0)
        rt::clearInterval(unsigned(disableGameplayINT));
    disableGameplayINT = -1;
}

void RoadGameClip::disableGameplay() {
    // A count of 5 returns on four firings and acts on the fifth.
    if (--disableCountdown > 0)
        return;
    stopSlowdown();
    // The timer does not record why it was started: a stopped run means a crash, a running one
    // means a slide that just ends.
    if (!isPlay)
        GameOver(0);
    friction = kGrip;
}

void RoadGameClip::removeSprite() {
    rt::Log::write("删除全部");
    clearObstacles();
}

void RoadGameClip::clearObstacles() {
    // The list is emptied before the loop, which works on its own copy of the references.
    // Obstacles that already passed the viewer have no parent left.
    for (const auto& obstacle : std::exchange(arr, {})) {
        obstacle->removeEventListener(rt::Event::ENTER_FRAME, this, &RoadGameClip::perpectiveMove);
        if (auto* owner = obstacle->parent())
            owner->removeChild(obstacle.get());
    }
}

void RoadGameClip::GameOver(int value) {
    ISoundPlayer::stop(ENGINE_SOUND);
    if (auto* tiao = clip("tiao"))
        tiao->gotoAndStop(1);
    isPlay = false;
    removeEventListener(rt::Event::ENTER_FRAME, this, &RoadGameClip::__enterFrame);
    removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &RoadGameClip::__mouseDown);
    removeEventListener(rt::MouseEvent::MOUSE_UP, this, &RoadGameClip::__mouseUp);
    removeSprite();
    // Acceleration starts afresh for the next run.
    accel = kStartAccel;
    if (auto* bar = progressBar())
        bar->setValue(value);

    const auto tip = TipBar::getHander();
    // The page depends on `isEnd`, not on `value`; `controlTime` sets both for a win.
    if (!tip->isEnd) {
        tip->gotoAndStop(1);
    } else {
        tip->setVisible(true);
        tip->setMouseEnabled(false);
        tip->gotoAndStop(TipBar::END_FRAME);
        if (auto* ok = tip->getChildByNameAs<rt::MovieClip>("okbtn"))
            ok->gotoAndPlay(2);
    }
    // A lost run arrives from `disableGameplay`, which has already stopped the timer and restores
    // the grip after this returns.
    if (value == 0) {
        tip->show();
        delyTreeToGamePlay();
        return;
    }
    // Won: a slide still running would end this game again after the banner, and restart it.
    stopSlowdown();
    friction = kGrip;
    rt::Event won(NEXT_GAME);
    dispatchEvent(won);
}

} // namespace game
