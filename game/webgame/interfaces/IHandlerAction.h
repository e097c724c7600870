#pragma once

#include "game/webgame/interfaces/IDispose.h"

namespace game {

/// A wrapped callback. Every user calls `excute` and then `dispose`: an action runs once.
class IHandlerAction : public IDispose {
public:
    /// Runs the callback; does nothing once the action is disposed.
    virtual void excute() = 0;
};

} // namespace game
