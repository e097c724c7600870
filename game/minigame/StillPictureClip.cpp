/*
 * Halts the clip on its first frame with a frame script that calls stop().
 */
#include "game/minigame/StillPictureClip.h"

namespace game {

void StillPictureClip::onConstructed() {
    addFrameScript(0, [this] { stop(); });
}

} // namespace game
