/*
 * A script on the first frame picks the car model, so `DataVo::petNo` is read when that frame
 * runs, not at construction.
 */
#include "game/steps/childStep/SpringCarClip.h"

#include "game/webgame/DataVo.h"
#include "runtime/core/Log.h"

namespace game {

void SpringCarClip::onConstructed() {
    addFrameScript(0, [this] {
        if (auto* model = getChildByNameAs<rt::MovieClip>("model"))
            model->gotoAndStop(DataVo::petNo);
        else
            rt::Log::write("[SpringCarClip] no \"model\"");
    });
}

} // namespace game
