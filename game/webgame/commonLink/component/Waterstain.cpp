/*
 * Restarts the stain's nested animation, and does nothing when either clip named "a" is absent.
 */
#include "game/webgame/commonLink/component/Waterstain.h"

namespace game {

void Waterstain::show() {
    auto* picture = getChildByNameAs<rt::MovieClip>("a");
    if (auto* animation = picture ? picture->getChildByNameAs<rt::MovieClip>("a") : nullptr)
        animation->gotoAndPlay(1);
}

} // namespace game
