/*
 * Reads the device's diagonal afresh on each call; NaN, infinite, zero or negative readings become
 * 0, which never counts as a tablet.
 */
#include "game/ads/DeviceCapabilities.h"

#include "runtime/core/Application.h"

#include <cmath>

namespace game {

double DeviceCapabilities::screenInches() {
    const double inches = rt::Application::instance().device().screenInches;
    return std::isfinite(inches) && inches > 0 ? inches : 0;
}

bool DeviceCapabilities::isTablet() {
    return screenInches() >= TABLET_MIN_INCHES;
}

} // namespace game
