/*
 * Reads the chosen model number when frame 1 runs, not at construction.
 */
#include "game/webgame/commonLink/CarModelClip.h"

#include "game/webgame/DataVo.h"

namespace game {

void CarModelClip::onConstructed() {
    addFrameScript(0, [this] { gotoAndStop(DataVo::petNo); });
}

} // namespace game
