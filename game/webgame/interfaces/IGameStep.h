#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/MovieClip.h"

#include <functional>
#include <memory>

namespace game {

/// One screen of the game. Steps are made through `StepFactory` and owned by a shared pointer,
/// so that the listeners they attach hold them weakly.
class IGameStep : public IDispose, public std::enable_shared_from_this<IGameStep> {
public:
    /// Starts the screen: finds its controls by name on `main`'s current frame. `main` is the
    /// root clip, which outlives every step.
    virtual void play(rt::MovieClip& main) = 0;
    /// Detaches every listener, timer and cursor registration the step made. Called twice on
    /// one step (by the step before it asks for the next screen, then by the sequencer); the
    /// second call does nothing.
    void dispose() override = 0;
};

/// Makes a new step object; every visit of a screen makes a new one.
using StepFactory = std::function<std::shared_ptr<IGameStep>()>;

} // namespace game
