/*
 * One frame script sets the car's model and hides that model's own rear wheel; another logs the
 * arrival.
 */
#include "game/steps/childStep/TyreStageClip.h"

#include "game/webgame/DataVo.h"
#include "runtime/core/Log.h"

namespace game {

void TyreStageClip::onConstructed() {
    addFrameScript(0, [this] { showChosenCar(); });
    // Script indexes count from zero: frame 58 is index 57.
    addFrameScript(ARRIVAL_FRAME - 1, [] { rt::Log::write("到达"); });
}

void TyreStageClip::showChosenCar() {
    auto* car = getChildByNameAs<rt::MovieClip>("car");
    if (!car) {
        rt::Log::write("[TyreStageClip] no \"car\"");
        return;
    }
    car->gotoAndStop(DataVo::petNo);
    auto* model = car->getChildByNameAs<rt::DisplayObjectContainer>("model");
    if (auto* wheel = model ? model->getChildByName("wheel1") : nullptr)
        wheel->setVisible(false);
}

} // namespace game
