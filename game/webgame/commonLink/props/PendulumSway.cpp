/*
 * Runs a damped spring on the anchor and turns its velocity into the clip's tilt, once per frame
 * tick while a clip is attached.
 */
#include "game/webgame/commonLink/props/PendulumSway.h"

#include <cmath>
#include <numbers>

namespace game {

double PendulumSway::step(double x) {
    for (int pass = 0; pass < m_passes; ++pass) {
        // With follow 0.1, damping 0.4 and x jumping 10 from rest, the velocity is 1, then 9 * 0.1
        // + 1 * 0.4 = 1.3.
        m_velocity = (x - m_anchor) * m_follow + m_velocity * m_damping;
        m_anchor += m_velocity;
    }
    return rotation();
}

double PendulumSway::rotation() const {
    // Velocity 0 gives 270 + 90 = 360, upright; velocity 35 gives 270 + 135 = 405, a tilt of 45
    // degrees.
    return 270 + std::atan2(35.0, -m_velocity) * 180 / std::numbers::pi;
}

void PendulumSway::attach(const std::shared_ptr<rt::DisplayObject>& clip) {
    // Comes before the null check, so attaching null still releases the former clip.
    dispose();
    if (!clip)
        return;
    m_clip = clip;
    m_anchor = clip->x();
    clip->addEventListener(rt::Event::ENTER_FRAME, this, &PendulumSway::__enterFrame);
}

void PendulumSway::__enterFrame(rt::Event&) {
    const auto clip = m_clip.lock();
    if (clip && clip->stage())
        clip->setRotation(step(clip->x()));
}

void PendulumSway::stop() {
    if (const auto clip = m_clip.lock())
        clip->removeEventListener(rt::Event::ENTER_FRAME, this, &PendulumSway::__enterFrame);
    m_clip.reset();
}

void PendulumSway::dispose() {
    if (const auto clip = m_clip.lock())
        clip->setRotation(0);
    stop();
}

} // namespace game
