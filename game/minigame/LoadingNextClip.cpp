/*
 * Starts listening to the button only on the last frame, so clicks made while the animation runs
 * send nothing.
 */
#include "game/minigame/LoadingNextClip.h"

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Log.h"

namespace game {

void LoadingNextClip::onConstructed() {
    // Frame scripts count from zero: frame 143 is index 142.
    addFrameScript(LAST_FRAME - 1, [this] { arrived(); });
}

void LoadingNextClip::arrived() {
    stop();
    auto* button = getChildByName("nextbtn");
    if (!button) {
        rt::Log::write("[LoadingNextClip] the loading screen has no \"nextbtn\"");
        return;
    }
    button->addEventListener(rt::MouseEvent::CLICK, this, &LoadingNextClip::__nextClick);
}

void LoadingNextClip::__nextClick(rt::MouseEvent&) {
    if (auto* owner = parent()) {
        // Dispatched on the parent, so listeners belong there.
        rt::Event end(LOADING_END);
        owner->dispatchEvent(end);
    }
}

} // namespace game
