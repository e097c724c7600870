#include "game/webgame/handler/HandlerAction.h"

namespace game {

void HandlerAction::excute() {
    if (m_call) {
        // The callback may dispose of this action while it runs.
        const auto call = m_call;
        call();
    }
}

void HandlerAction::dispose() {
    m_call = nullptr;
}

} // namespace game
