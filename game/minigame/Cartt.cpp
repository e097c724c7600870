#include "game/minigame/Cartt.h"

#include "game/webgame/DataVo.h"

namespace game {

Cartt::Cartt() {
    setButtonMode(true);
    setMouseChildren(false);
}

void Cartt::onConstructed() {
    setMouseChildren(false);
    if (auto* car = getChildByNameAs<rt::MovieClip>("car_mc"))
        car->gotoAndStop(DataVo::petNo);
    // The crash rests on its empty first frame until there is one.
    if (auto* crash = getChildByNameAs<rt::MovieClip>("crash_mc"))
        crash->gotoAndStop(1);
}

void Cartt::playCrash() {
    if (auto* crash = getChildByNameAs<rt::MovieClip>("crash_mc"))
        crash->gotoAndPlay(1);
}

} // namespace game
