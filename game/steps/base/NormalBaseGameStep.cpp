/*
 * Runs the shared start-up with the next button's click recorded in m_eventMap, so a single
 * removeAllListener in dispose drops it together with the listeners that subclasses put there.
 */
#include "game/steps/base/NormalBaseGameStep.h"

#include "runtime/core/Event.h"
#include "runtime/core/Log.h"

namespace game {

void NormalBaseGameStep::play(rt::MovieClip& main) {
    findControls(main);
    showPet();
    if (m_nextBtn)
        m_eventMap.addListener(*m_nextBtn, rt::MouseEvent::CLICK, static_cast<WorkStepBase*>(this),
                               &NormalBaseGameStep::__nextGameClick);
    else
        rt::Log::write("[NormalBaseGameStep] the frame has no \"btnNext\"");
    resetProgressBar();
    showSavedGold();
    hideNextButton();
    startClock();
}

void NormalBaseGameStep::detachNextClick() {
    // Removes just the next click and leaves the other entries for dispose, which __nextGameClick
    // calls afterwards.
    if (m_nextBtn)
        m_eventMap.removeListener(*m_nextBtn, rt::MouseEvent::CLICK, static_cast<WorkStepBase*>(this),
                                  &NormalBaseGameStep::__nextGameClick);
}

void NormalBaseGameStep::dispose() {
    m_eventMap.removeAllListener();
    releaseCursor();
}

} // namespace game
