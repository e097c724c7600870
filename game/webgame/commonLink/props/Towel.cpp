/*
 * Each frame tilts the towel by its sway, then handles the rubbing, and last stores the position
 * that the next frame measures from. Construction and arrival on the stage both restart the sway
 * and that position. Leaving the stage takes off all three listeners, so a towel put back no
 * longer sways or counts.
 */
#include "game/webgame/commonLink/props/Towel.h"

#include "game/webgame/interfaces/ISoundPlayer.h"

namespace game {

namespace {

constexpr double kMoveDistanceSquared = 100;
/// Below this sway speed the towel hangs still on its frame 1.
constexpr double kStillSpeed = 10;

} // namespace

void Towel::onConstructed() {
    m_sway = PendulumSway{PendulumSway::TOWEL};
    m_sway.setAnchor(x());
    m_lastX = x();
    m_lastY = y();
    addEventListener(rt::Event::ENTER_FRAME, this, &Towel::__enterFrame);
    addEventListener(rt::Event::ADDED_TO_STAGE, this, &Towel::__addedToStage);
    addEventListener(rt::Event::REMOVED_FROM_STAGE, this, &Towel::__removedFromStage);
}

void Towel::__addedToStage(rt::Event&) {
    // The art places the tool after making it: start from where it is placed.
    m_sway = PendulumSway{PendulumSway::TOWEL};
    m_sway.setAnchor(x());
    m_lastX = x();
    m_lastY = y();
}

void Towel::__enterFrame(rt::Event&) {
    setRotation(m_sway.step(x()));
    if (m_sway.velocity() < kStillSpeed)
        gotoAndStop(1);
    if (m_isMouseDown && m_hasTest) {
        const double dx = m_lastX - x();
        const double dy = m_lastY - y();
        // Tested before the count rises, so the very first rub can sound; a slow frame at count 5
        // stays silent and the next chance is count 10.
        if (dx * dx + dy * dy > kMoveDistanceSquared && m_rubs % 5 == 0)
            ISoundPlayer::play(SOUND, 1);
        ++m_rubs;
    }
    // Stored even when not rubbing, so a rub's first frame measures one frame's motion only.
    m_lastX = x();
    m_lastY = y();
}

void Towel::__removedFromStage(rt::Event&) {
    dispose();
}

void Towel::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, this, &Towel::__enterFrame);
    removeEventListener(rt::Event::ADDED_TO_STAGE, this, &Towel::__addedToStage);
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, this, &Towel::__removedFromStage);
}

} // namespace game
