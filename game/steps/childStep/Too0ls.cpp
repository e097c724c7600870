#include "game/steps/childStep/Too0ls.h"

#include "runtime/core/Sprite.h"

namespace game {

void Too0ls::onConstructed() {
    for (const char* name : BUTTONS) {
        auto* button = getChildByNameAs<rt::Sprite>(name);
        if (!button)
            continue;
        button->setButtonMode(true);
        button->setMouseChildren(false);
        auto elastic = std::make_unique<ElasticBtnHelps>();
        elastic->setData(button);
        m_elastic.push_back(std::move(elastic));
    }
}

} // namespace game
