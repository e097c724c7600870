/*
 * Makes the clip transparent through a script on its first frame.
 */
#include "game/minigame/InvisibleClip.h"

namespace game {

void InvisibleClip::onConstructed() {
    addFrameScript(0, [this] { setAlpha(0); });
}

} // namespace game
