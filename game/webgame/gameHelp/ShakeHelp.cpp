/*
 * Tilts the held clip frame by frame: `setShakeData` hooks the clip's ENTER_FRAME, the handler
 * feeds its x to the pendulum and writes the angle back, and `release` unhooks it.
 */
#include "game/webgame/gameHelp/ShakeHelp.h"

#include "runtime/core/Event.h"

namespace game {

ShakeHelp& ShakeHelp::getInstance() {
    static ShakeHelp s_instance;
    return s_instance;
}

ShakeHelp::~ShakeHelp() {
    release();
}

rt::DisplayObject* ShakeHelp::clip() const {
    return dynamic_cast<rt::DisplayObject*>(m_clip.lock().get());
}

void ShakeHelp::setShakeData(rt::DisplayObject* mc) {
    dispose();
    if (!mc)
        return;
    m_clip = mc->weak_from_this();
    m_sway.setAnchor(mc->x());
    // The listener captures a bare `this`, so `release` has to remove it before this object goes;
    // the destructor sees to that.
    m_tick = mc->addEventListener(rt::Event::ENTER_FRAME, [this](rt::Event&) { __enterFrame(); });
}

void ShakeHelp::stop() {
    release();
}

void ShakeHelp::dispose() {
    if (auto* mc = clip())
        mc->setRotation(0);
    release();
}

void ShakeHelp::release() {
    if (auto mc = m_clip.lock(); mc && m_tick)
        mc->removeEventListener(m_tick);
    m_clip.reset();
    m_tick = 0;
}

void ShakeHelp::__enterFrame() {
    auto* mc = clip();
    if (!mc || !mc->stage())
        return;
    mc->setRotation(m_sway.step(mc->x()));
}

} // namespace game
