#pragma once

namespace game {

/// Answers questions about the device the adverts run on: its screen diagonal and whether it
/// counts as a tablet. The facts come from the application's device description, so the
/// detector needs no set-up of its own.
class DeviceCapabilities {
public:
    /// Screens this large (diagonal, inches) or larger count as tablets.
    static constexpr double TABLET_MIN_INCHES = 7.0;

    /// The screen diagonal in inches (0 when the device does not say).
    static double screenInches();
    /// True when the screen diagonal is at least `TABLET_MIN_INCHES`.
    static bool isTablet();
};

} // namespace game
