/*
 * Tweens a control between its remembered scales and 1.1 times them as the pointer enters and
 * leaves. setData must come first, since it fills the scales and the weak reference that the
 * handlers work from.
 */
#include "game/webgame/gameHelp/ElasticBtnHelps.h"

#include "runtime/core/MovieClip.h"
#include "runtime/core/Tweens.h"

namespace game {

void ElasticBtnHelps::setData(rt::InteractiveObject* control) {
    // Takes the listeners off an earlier control, so the effect serves one at a time; a null
    // control just ends it.
    dispose();
    if (!control)
        return;
    m_control = control->weak_from_this();
    m_scaleX = control->scaleX();
    m_scaleY = control->scaleY();
    // Roll over and out: moving between the control's own children is neither.
    control->addEventListener(rt::MouseEvent::ROLL_OVER, this, &ElasticBtnHelps::__mouseOver);
    control->addEventListener(rt::MouseEvent::ROLL_OUT, this, &ElasticBtnHelps::__mouseOut);
    if (auto* clip = control->asMovieClip())
        clip->setButtonMode(true);
}

void ElasticBtnHelps::dispose() {
    if (const auto control = m_control.lock()) {
        control->removeEventListener(rt::MouseEvent::ROLL_OVER, this, &ElasticBtnHelps::__mouseOver);
        control->removeEventListener(rt::MouseEvent::ROLL_OUT, this, &ElasticBtnHelps::__mouseOut);
    }
    m_control.reset();
}

void ElasticBtnHelps::tweenTo(double scaleX, double scaleY) {
    const auto control = std::dynamic_pointer_cast<rt::DisplayObject>(m_control.lock());
    if (!control)
        return;
    rt::Tweens::instance().to(control, SECONDS, {{"scaleX", scaleX}, {"scaleY", scaleY}},
                              {.ease = rt::Ease::ElasticOut});
}

void ElasticBtnHelps::__mouseOver(rt::Event&) {
    // The goal comes from the remembered scale, not the current one, so repeated hovering does not
    // add up: 0.8 goes to 0.88 and back to 0.8.
    tweenTo(m_scaleX * GROW, m_scaleY * GROW);
}

void ElasticBtnHelps::__mouseOut(rt::Event&) {
    tweenTo(m_scaleX, m_scaleY);
}

} // namespace game
