#include "game/webgame/commonLink/props/Sponge.h"

#include "game/webgame/interfaces/ISoundPlayer.h"

namespace game {

namespace {

/// A frame counts as a stroke when the tool moved more than this (squared, in pixels).
constexpr double kStrokeDistanceSquared = 100;

} // namespace

void Sponge::onConstructed() {
    m_lastX = x();
    m_lastY = y();
    addEventListener(rt::Event::ENTER_FRAME, this, &Sponge::__enterFrame);
    addEventListener(rt::Event::ADDED_TO_STAGE, this, &Sponge::__addedToStage);
    addEventListener(rt::Event::REMOVED_FROM_STAGE, this, &Sponge::__removedFromStage);
}

void Sponge::__addedToStage(rt::Event&) {
    // The art places the tool after making it: start from where it is placed.
    m_lastX = x();
    m_lastY = y();
}

void Sponge::__enterFrame(rt::Event&) {
    if (m_isMouseDown) {
        const double dx = x() - m_lastX;
        const double dy = y() - m_lastY;
        if (dx * dx + dy * dy > kStrokeDistanceSquared && ++m_strokes % 3 == 0)
            ISoundPlayer::play(SOUND, 1);
    }
    m_lastX = x();
    m_lastY = y();
}

void Sponge::__removedFromStage(rt::Event&) {
    dispose();
}

void Sponge::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, this, &Sponge::__enterFrame);
    removeEventListener(rt::Event::ADDED_TO_STAGE, this, &Sponge::__addedToStage);
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, this, &Sponge::__removedFromStage);
}

} // namespace game
