/*
 * Gives the four named children to the button group at construction.
 */
#include "game/steps/childStep/Too0ls.h"

namespace game {

void Too0ls::onConstructed() {
    for (const char* name : BUTTONS)
        m_buttons.add(getChildByName(name));
}

} // namespace game
