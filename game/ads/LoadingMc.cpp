/*
 * Builds a loading picture from back to front: children added later draw over earlier ones, so the
 * bar stays visible.
 */
#include "game/ads/LoadingMc.h"

#include "game/ads/LoadingArt.h"
#include "runtime/core/Shape.h"

namespace game {

LoadingMc::LoadingMc() {
    addChild(loading_art::backdrop(0x5EC8F2, 0xE8F8FF));
    addChild(loading_art::bubbles(12, 0x9ADCF7));
    addChild(loading_art::car(460, 300, 0xE8443A));
    addChild(loading_art::loadBar(0xF4DE28));
}

} // namespace game
