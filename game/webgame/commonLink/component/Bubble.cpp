/*
 * Applies the pointer and frame settings of a bubble; the chosen look is stored before it is
 * shown, so construction can show it again.
 */
#include "game/webgame/commonLink/component/Bubble.h"

namespace game {

Bubble::Bubble() {
    setMouseEnabled(false);
    setMouseChildren(false);
}

void Bubble::onConstructed() {
    setMouseEnabled(false);
    setMouseChildren(false);
    // Shows the stored look, 1 unless set earlier.
    setShowNum(m_showNum);
}

rt::MovieClip& Bubble::looks() {
    auto* content = getChildByNameAs<rt::MovieClip>("content");
    return content ? *content : *this;
}

void Bubble::setShowNum(int look) {
    m_showNum = look;
    looks().gotoAndStop(look);
}

void Bubble::remove() {
    if (auto* owner = parent())
        owner->removeChild(this);
}

} // namespace game
