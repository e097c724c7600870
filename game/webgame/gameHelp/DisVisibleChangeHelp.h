#pragma once

#include "game/webgame/interfaces/IHandlerAction.h"
#include "runtime/core/DisplayObject.h"

#include <memory>

namespace game {

/// Shows or hides a display object with a springy scale tween, then runs an action: to show,
/// the scale goes to 1 over 20/24 s with an elastic ease-out; to hide, to 0.5 over 15/24 s with
/// an elastic ease-in. When the tween ends the object's visibility becomes the show flag and
/// the action, if any, is run once and dropped.
class DisVisibleChangeHelp {
public:
    static constexpr double SHOW_SECONDS = 20.0 / 24;
    static constexpr double HIDE_SECONDS = 15.0 / 24;
    static constexpr double HIDDEN_SCALE = 0.5;

    /// Starts the tween at once; the object is held weakly.
    DisVisibleChangeHelp(const std::shared_ptr<rt::DisplayObject>& target, bool show,
                         std::shared_ptr<IHandlerAction> action = nullptr);
};

} // namespace game
