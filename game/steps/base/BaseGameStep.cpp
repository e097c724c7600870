/*
 * Turns a press on the stage into per-frame work: the press adds an ENTER_FRAME listener to the
 * car and a MOUSE_UP listener to the stage, and the release removes both. Listeners are added
 * directly here, so dispose has to remove each kind itself. Without a car, a press starts no
 * per-frame work.
 */
#include "game/steps/base/BaseGameStep.h"

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

namespace game {

namespace {

void reportMissing(const char* name) {
    rt::Log::write(std::string("[BaseGameStep] the frame has no \"") + name + "\"");
}

} // namespace

void BaseGameStep::play(rt::MovieClip& main) {
    findControls(main);
    if (m_pet)
        showPet();
    else
        reportMissing("pet");
    // The click is registered under the WorkStepBase pointer, the class that declares the handler;
    // detachNextClick has to pass the same pointer and method for the removal to match.
    if (m_nextBtn)
        m_nextBtn->addEventListener(rt::MouseEvent::CLICK, static_cast<WorkStepBase*>(this),
                                    &BaseGameStep::__nextGameClick);
    else
        reportMissing("btnNext");
    if (m_progressBar)
        resetProgressBar();
    else
        reportMissing("progressBar");
    hideNextButton();

    // A root that is not on the display list has no stage, so the current runtime's stage is used
    // instead. With neither, m_stage stays empty and presses are not heard.
    if (auto* stage = main.stage())
        m_stage = stage->weak_from_this();
    else if (auto* runtime = rt::Runtime::current())
        m_stage = runtime->stage().weak_from_this();
    if (auto* stage = stageDispatcher())
        stage->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &BaseGameStep::__mouseDown);

    showSavedGold();
    startClock();
}

rt::EventDispatcher* BaseGameStep::stageDispatcher() const {
    // The lock ends on return, so the pointer is good only while something else owns the stage:
    // use it at once and do not store it.
    return m_stage.lock().get();
}

void BaseGameStep::__mouseDown(rt::Event&) {
    if (m_pet)
        m_pet->addEventListener(rt::Event::ENTER_FRAME, this, &BaseGameStep::__enterFrame);
    // The release is awaited on the stage, not on the car, so letting go away from the car still
    // ends the hold.
    if (auto* stage = stageDispatcher())
        stage->addEventListener(rt::MouseEvent::MOUSE_UP, this, &BaseGameStep::__mouseUp);
}

void BaseGameStep::__enterFrame(rt::Event&) {}

void BaseGameStep::__mouseUp(rt::Event&) {
    stopHolding();
}

void BaseGameStep::stopHolding() {
    if (m_pet)
        m_pet->removeEventListener(rt::Event::ENTER_FRAME, this, &BaseGameStep::__enterFrame);
    if (auto* stage = stageDispatcher())
        stage->removeEventListener(rt::MouseEvent::MOUSE_UP, this, &BaseGameStep::__mouseUp);
}

void BaseGameStep::detachNextClick() {
    if (m_nextBtn)
        m_nextBtn->removeEventListener(rt::MouseEvent::CLICK, static_cast<WorkStepBase*>(this),
                                       &BaseGameStep::__nextGameClick);
}

void BaseGameStep::dispose() {
    if (auto* stage = stageDispatcher())
        stage->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &BaseGameStep::__mouseDown);
    // Disposed while the pointer is held: the per-frame work must not outlive the step.
    stopHolding();
    detachNextClick();
    releaseCursor();
}

} // namespace game
