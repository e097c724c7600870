#pragma once

#include "game/steps/base/WorkStepBase.h"
#include "runtime/core/Event.h"

#include <memory>

namespace game {

/// The base of a work step driven while the pointer is held down (the shower rinse): from a
/// press anywhere on the stage until its release, `__enterFrame` runs on every frame.
///
/// The root's frame must hold "pet", "btnNext" and "progressBar"; a missing one is logged
/// and the step goes on without it.
class BaseGameStep : public WorkStepBase {
public:
    /// Shows the car, hides the bar and the next button (registered as a dynamic cursor
    /// target), shows the saved gold, listens for presses on the stage and starts the clock.
    /// Subclasses that override it call it first.
    void play(rt::MovieClip& main) override;
    /// Removes the stage's press and release listeners, the per-frame work and the next
    /// button's listener, then clears the dynamic cursor targets and the hand item.
    /// Subclasses that override it call it first.
    void dispose() override;

protected:
    /// A press on the stage: the per-frame work runs on the car clip until the release.
    virtual void __mouseDown(rt::Event& event);
    /// The subclass's work, every frame while the pointer is held; nothing here.
    virtual void __enterFrame(rt::Event& event);
    /// The release: the per-frame work stops.
    virtual void __mouseUp(rt::Event& event);

    void detachNextClick() override;

private:
    rt::EventDispatcher* stageDispatcher() const;
    void stopHolding();

    std::weak_ptr<rt::EventDispatcher> m_stage;
};

} // namespace game
