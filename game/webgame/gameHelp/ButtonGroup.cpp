/*
 * Prepares sprites as buttons and owns a hover effect for each one that grows, so that one dispose
 * drops the owner's listeners and the effects together.
 */
#include "game/webgame/gameHelp/ButtonGroup.h"

namespace game {

rt::Sprite* ButtonGroup::asButton(rt::DisplayObject* object) {
    auto* button = dynamic_cast<rt::Sprite*>(object);
    if (button) {
        button->setButtonMode(true);
        button->setMouseChildren(false);
    }
    return button;
}

rt::Sprite* ButtonGroup::add(rt::DisplayObject* object, Hover hover) {
    rt::Sprite* button = asButton(object);
    // A Still button leaves no entry in m_hovers; it only gets what asButton sets.
    if (button && hover == Hover::Grow) {
        auto elastic = std::make_unique<ElasticBtnHelps>();
        elastic->setData(button);
        m_hovers.push_back(std::move(elastic));
    }
    return button;
}

void ButtonGroup::dispose() {
    m_listeners.removeAllListener();
    for (auto& hover : m_hovers)
        hover->dispose();
    m_hovers.clear();
}

} // namespace game
