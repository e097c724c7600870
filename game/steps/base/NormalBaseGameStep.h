#pragma once

#include "game/steps/base/WorkStepBase.h"
#include "game/webgame/utils/EventMap.h"

namespace game {

/// The base of the work steps that register their listeners through a listener registry,
/// which removes them all at once when the step is disposed. Subclasses register their own
/// listeners in `m_eventMap` too.
///
/// The root's frame must hold "btnNext"; "pet" and "progressBar" are optional (without a bar,
/// every bar operation is skipped).
class NormalBaseGameStep : public WorkStepBase {
public:
    /// Shows the car when there is one, listens for the next button through `m_eventMap`,
    /// hides and resets the bar when there is one, shows the saved gold, hides the next button
    /// (registered as a dynamic cursor target) and starts the clock. Subclasses that override
    /// it call it first.
    void play(rt::MovieClip& main) override;
    /// Removes every listener in `m_eventMap`, then clears the dynamic cursor targets and the
    /// hand item. Subclasses that override it call it first.
    void dispose() override;

protected:
    void detachNextClick() override;

    EventMap m_eventMap;
};

} // namespace game
