#pragma once

#include <functional>

namespace rt {
class MovieClip;
class Stage;
} // namespace rt

namespace game::crosspromo {

/// The grown-up check before a store page opens from the more-games screen or a banner, for
/// publishers whose stores ask for one in children's games (setting `crosspromo.parental_gate`,
/// off by default). A panel over the whole stage asks to press and hold its button for three
/// seconds; letting go starts again, the cross closes it. A child who cannot read simply does
/// not pass it. Only once it is passed does the action run, so the events, reports and sound
/// hooks that follow a click happen as they would without the gate.
class ParentalGate {
public:
    static constexpr double HOLD_MS = 3000;

    /// Whether the setting asks for the check.
    static bool enabled();
    /// Runs `then` now when the check is off; otherwise opens the check on `stage` and runs
    /// `then` when it is passed. Without a stage or the panel's art nothing runs (logged).
    static void askThen(rt::Stage* stage, std::function<void()> then);
    /// Whether the check is open.
    static bool isOpen();
    /// Closes an open check without running its action; true when it was open.
    static bool close();
    /// The open panel, or null.
    static rt::MovieClip* panel();
};

} // namespace game::crosspromo
