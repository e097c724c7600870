/*
 * Holds one settings object, built on first use; replacing assigns into it, so references handed
 * out earlier see the new values.
 */
#include "game/ads/AdSettings.h"

namespace game {

namespace {

AdSettings& current() {
    static AdSettings settings;
    return settings;
}

} // namespace

const AdSettings& AdSettings::active() {
    return current();
}

void AdSettings::setActive(AdSettings settings) {
    current() = std::move(settings);
}

} // namespace game
