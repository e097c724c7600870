#include "game/minigame/CountNumMC.h"

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Event.h"

namespace game {

void CountNumMC::onConstructed() {
    addFrameScript(LAST_FRAME - 1, [this] { over(); });
}

void CountNumMC::over() {
    stop();
    if (!parent())
        return;
    // The last owner may be the parent: keep the clip alive until its script is done.
    const auto self = shared();
    rt::Event done(PLAY_TO_GAME);
    dispatchEvent(done);
    if (auto* owner = parent())
        owner->removeChild(this);
}

} // namespace game
