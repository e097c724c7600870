/*
 * Stacks another loading picture, backdrop first and progress bar last, since the order of adding
 * is the drawing order.
 */
#include "game/ads/LoadingMc2.h"

#include "game/ads/LoadingArt.h"
#include "runtime/core/Shape.h"

namespace game {

LoadingMc2::LoadingMc2() {
    addChild(loading_art::backdrop(0xFF9A3C, 0xFFE2B8));
    addChild(loading_art::bubbles(6, 0xFFC27A));
    addChild(loading_art::car(460, 300, 0x3A7BE8));
    addChild(loading_art::loadBar(0x4BC46A));
}

} // namespace game
