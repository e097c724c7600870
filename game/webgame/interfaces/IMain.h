#pragma once

#include "game/webgame/common/BusEvent.h"
#include "game/webgame/interfaces/IGameStep.h"
#include "runtime/core/MovieClip.h"

#include <vector>

namespace game {

/// What the step sequencer asks of the root clip that owns it: the step list, and the
/// start-up actions of the services that have their place in the sequencer's build.
class IMain {
public:
    virtual ~IMain() = default;

    /// The step classes by index: index 0 is the preloader and holds an empty factory; a step
    /// at index k shows on root frame k + 1.
    virtual std::vector<StepFactory> stepList() = 0;
    /// Gives the effect player the root as its container (it also registers for EFFECT).
    virtual void initEffectPlayer(rt::MovieClip& root) = 0;
    /// Puts the driving mini-game's tip bar into the root, below its topmost child.
    virtual void insertTipBar(rt::MovieClip& root) = 0;
    /// Wires the controls of the first start found on `outMain` (the volume slider).
    virtual void wireStartControls(rt::MovieClip& outMain) = 0;
    /// Opens the more-games screen above the running step (hides the banner first); `event` is
    /// the bus event that asked for it, or null.
    virtual void btnLinkHandler(BusEvent* event) = 0;
};

} // namespace game
