/*
 * Turns a click anywhere on the clip into a MORE_GAME message on the bus; its children take no
 * mouse events themselves.
 */
#include "game/webgame/commonLink/BtnMoreGame.h"

#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"

namespace game {

BtnMoreGame::BtnMoreGame() {
    setButtonMode(true);
    setMouseChildren(false);
}

void BtnMoreGame::onConstructed() {
    addEventListener(rt::MouseEvent::CLICK, this, &BtnMoreGame::__click);
}

void BtnMoreGame::__click(rt::MouseEvent&) {
    API::eventListener.send(GameType::MORE_GAME);
}

} // namespace game
