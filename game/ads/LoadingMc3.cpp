/*
 * Halts the clip, then stacks backdrop, bubbles, two named plates and the progress bar, each drawn
 * over the ones added before it.
 */
#include "game/ads/LoadingMc3.h"

#include "game/ads/LoadingArt.h"
#include "runtime/core/Shape.h"

namespace game {

LoadingMc3::LoadingMc3() {
    stop();
    addChild(loading_art::backdrop(0x7B5CD6, 0xE4DBFF));
    addChild(loading_art::bubbles(9, 0xB9A6F2));
    addChild(loading_art::textPlate("loading_txt", 440, 250, 400, 90));
    addChild(loading_art::textPlate("wait_txt", 490, 370, 300, 60));
    addChild(loading_art::loadBar(0xF4DE28));
}

} // namespace game
