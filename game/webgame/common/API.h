#pragma once

#include "game/webgame/common/EventBus.h"

namespace game {

/// Holds the one bus of the program.
class API {
public:
    /// The global event bus (`add` a handler, `send` an event).
    static EventBus eventListener;
};

} // namespace game
