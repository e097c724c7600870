#include "game/webgame/commonLink/ProgressBar.h"

#include "game/webgame/utils/WholeNumber.h"
#include "runtime/core/Tweens.h"

#include <algorithm>

namespace game {

ProgressBar::ProgressBar() {
    // The bar's own listener: it goes with the bar.
    addEventListener(rt::Event::ENTER_FRAME, this, &ProgressBar::__enterFrame);
}

void ProgressBar::init() {
    m_shown = false;
}

void ProgressBar::setTotal(int total) {
    m_value = 0;
    m_total = total;
}

void ProgressBar::setValue(double value) {
    m_value = WholeNumber::toInt(WholeNumber::fromNumber(value));
    if (m_value == 0) {
        // Empty at once, and at rest: a spring still moving would lift the fill straight back up.
        m_velocity = 0;
        if (auto* m = fillClip())
            m->setScaleY(0);
    }
}

double ProgressBar::fill() const {
    const auto* m = fillClip();
    return m ? m->scaleY() : 0;
}

void ProgressBar::show() {
    if (m_shown)
        return;
    m_shown = true;
    setVisible(true);
    setScaleY(0);
    rt::Tweens::instance().to(shared(), SHOW_SECONDS, {{"scaleY", 1}}, {.ease = rt::Ease::ElasticOut});
}

void ProgressBar::hide() {
    setVisible(true);
    setScaleY(1);
    rt::Tweens::instance().to(shared(), SHOW_SECONDS, {{"scaleY", 0}});
}

void ProgressBar::remove() {
    removeEventListener(rt::Event::ENTER_FRAME, this, &ProgressBar::__enterFrame);
}

void ProgressBar::__enterFrame(rt::Event&) {
    auto* m = fillClip();
    if (!m)
        return;
    // With no total there is nothing to measure: the fill rests at its lowest.
    const double target = m_total != 0 ? 100.0 * m_value / m_total : 0.0;
    m_velocity = m_velocity * ACCEL + (std::max(MIN_TARGET, target) - m->scaleY() * 100) * CONVERT;
    m->setScaleY(m->scaleY() + m_velocity / 100);
}

} // namespace game
