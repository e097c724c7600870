/*
 * Turns pointer movement on a stage into swipe events: each move is measured against the previous
 * sample, classified by angle and matched with the accepted direction bits. The listeners added by
 * setData stay until dispose; with press, the down and up handlers switch the move listener on and
 * off in between.
 */
#include "game/webgame/utils/MoveHelp.h"

#include "runtime/core/Log.h"
#include "runtime/core/Stage.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {

// Gives null once the stage is destroyed, so callers test the result.
rt::Stage* stageOf(const std::weak_ptr<rt::EventDispatcher>& weak) {
    return dynamic_cast<rt::Stage*>(weak.lock().get());
}

} // namespace

MoveHelp::~MoveHelp() {
    dispose();
}

int MoveHelp::classify(double a) {
    if (a >= -22 && a < 23)
        return DIR_LEFT;
    if (a >= 23 && a < 68)
        return DIR_UP | DIR_LEFT;
    if (a >= 68 && a < 113)
        return DIR_UP;
    if (a >= 113 && a < 158)
        return DIR_UP | DIR_RIGHT;
    // The rightward sector straddles ±180, hence two ranges: 170 and -170 both land here.
    if (a >= 158 || a < -157)
        return DIR_RIGHT;
    if (a < -112)
        return DIR_DOWN | DIR_RIGHT;
    if (a < -67)
        return DIR_DOWN;
    return DIR_DOWN | DIR_LEFT;
}

void MoveHelp::setData(rt::MovieClip& stepClip, int directions, SwipePress press) {
    // Drops listeners left by an earlier call, which may sit on another stage.
    dispose();
    stepClip.stop();
    m_directions = directions;
    m_press = press;
    rt::Stage* stage = stepClip.stage();
    if (!stage) {
        rt::Log::write("[MoveHelp] the clip is not on the stage; no swipe can be seen");
        return;
    }
    m_stage = stage->weak_from_this();
    if (press == SwipePress::With) {
        stage->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &MoveHelp::__mouseDown);
        stage->addEventListener(rt::MouseEvent::MOUSE_UP, this, &MoveHelp::__mouseUp);
    } else {
        startTracking();
    }
}

void MoveHelp::dispose() {
    if (auto* stage = stageOf(m_stage)) {
        stage->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &MoveHelp::__mouseDown);
        stage->removeEventListener(rt::MouseEvent::MOUSE_UP, this, &MoveHelp::__mouseUp);
        stage->removeEventListener(rt::MouseEvent::MOUSE_MOVE, this, &MoveHelp::__mouseMove);
    }
    m_stage.reset();
}

void MoveHelp::startTracking() {
    if (auto* stage = stageOf(m_stage)) {
        // A fresh sample keeps distance covered before tracking began from counting as a swipe.
        m_previous = stage->pointer();
        stage->addEventListener(rt::MouseEvent::MOUSE_MOVE, this, &MoveHelp::__mouseMove);
    }
}

void MoveHelp::stopTracking() {
    if (auto* stage = stageOf(m_stage))
        stage->removeEventListener(rt::MouseEvent::MOUSE_MOVE, this, &MoveHelp::__mouseMove);
}

void MoveHelp::__mouseDown(rt::Event&) {
    startTracking();
}

void MoveHelp::__mouseUp(rt::Event&) {
    stopTracking();
}

void MoveHelp::__mouseMove(rt::Event&) {
    auto* stage = stageOf(m_stage);
    if (!stage)
        return;
    const rt::Point p = stage->pointer();
    // Positive for a move to the left and for a move up the screen.
    const double dx = m_previous.x - p.x;
    const double dy = m_previous.y - p.y;
    // Updated even when the move is too short, so short moves never add up: two of 10 pixels each
    // raise nothing.
    m_previous = p;
    if (dx * dx + dy * dy <= FIRE_DISTANCE * FIRE_DISTANCE)
        return;
    const double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
    // One shared bit is enough: a move of 20 left and 20 up gives 45 degrees, 0x101, and matches
    // DIR_UP alone.
    if (classify(degrees) & m_directions)
        raiseChange();
}

} // namespace game
