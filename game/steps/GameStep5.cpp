/*
 * Dries the car by testing the towel against the stains and drips on each frame. play() collects
 * both lists, ties the towel to the pointer and starts the tick. Stains need repeated contact with
 * the towel's inner circle, while a drip goes at the first touch of the whole towel. Rubs are
 * summed in the progress bar, which decides the end if there is one; otherwise the stain list must
 * be empty.
 */
#include "game/steps/GameStep5.h"

#include "game/steps/GameStep3.h"
#include "game/webgame/common/CursorManager.h"
#include "runtime/core/Log.h"

#include <algorithm>

namespace game {

void GameStep5::play(rt::MovieClip& main) {
    NormalBaseGameStep::play(main);

    m_towel = findChild<Towel>("towel");
    if (m_towel) {
        m_towel->setMouseEnabled(false);
        m_towel->setMouseChildren(false);
        m_towel->startDrag(rt::DragAnchor::LockCentre);
        if (!m_towel->innerCircle())
            rt::Log::write("[GameStep5] the towel has no \"innerCircle\"");
    } else {
        rt::Log::write("[GameStep5] the frame has no \"towel\"");
    }
    CursorManager::hideSystemPointer();

    if (m_pet) {
        for (const auto& child : m_pet->children()) {
            if (auto stain = std::dynamic_pointer_cast<Waterstain>(child)) {
                stain->setAlpha(1);
                // The count is shared state on the stain, and the rinse step raises it too, so it
                // must go back to 0 before rubs are counted.
                stain->setWashTime(0);
                m_stains.push_back(stain);
            } else if (auto drip = std::dynamic_pointer_cast<Drip>(child)) {
                m_drips.push_back(drip);
            }
        }
    } else {
        rt::Log::write("[GameStep5] the frame has no \"pet\"");
    }
    // Five rubs a stain, less 5 percent and rounded down: 3 stains make 15 rubs and a total of 14,
    // so the last trace need not be hunted down.
    if (m_progressBar)
        m_progressBar->setTotal(int(double(m_stains.size()) * WASH_TIME * 0.95));

    CursorManager::getInstance().addHandsItem(m_towel);
    if (m_pet)
        m_eventMap.addListener(*m_pet, rt::Event::ENTER_FRAME, this, &GameStep5::__enterFrame);
}

void GameStep5::__enterFrame(rt::Event&) {
    bool rubbing = false;
    const rt::DisplayObject* inner = m_towel ? m_towel->innerCircle() : nullptr;
    if (inner) {
        // A frame of overlap is one rub, whether or not the towel moves, and several stains can be
        // rubbed in the same frame. The fifth rub brings the alpha to 0 and drops the stain from
        // the list; the object itself stays on the car.
        std::erase_if(m_stains, [&](const std::shared_ptr<Waterstain>& stain) {
            if (!stain->hitTestObject(*inner))
                return false;
            rubbing = true;
            stain->setWashTime(stain->washTime() + 1);
            stain->setAlpha(1 - stain->washTime() / WASH_TIME);
            showProgessBar();
            if (m_progressBar)
                m_progressBar->setValue(m_progressBar->value() + 1);
            return stain->washTime() >= WASH_TIME;
        });
    }
    if (m_towel) {
        // The flag follows contact with a stain, not the mouse button, and is cleared on a frame
        // without any.
        m_towel->setIsMouseDown(rubbing);
        std::erase_if(m_drips, [this](const std::shared_ptr<Drip>& drip) {
            if (!drip->hitTestObject(*m_towel))
                return false;
            // The list still holds the drip here, so it stays alive while its parent lets go of
            // it.
            if (auto* owner = drip->parent())
                owner->removeChild(drip.get());
            return true;
        });
        const rt::Point at = m_towel->localToGlobal({0, 0});
        // The car can be used unchecked because the tick is registered only when there is one.
        m_towel->setHasTest(m_pet->hitTestPoint(at.x, at.y, true));
    }
    if (m_progressBar ? m_progressBar->hasDone() : m_stains.empty())
        complete();
}

// The tick runs on until dispose(), so this can be called again on later frames; the flag lets
// only the first call through.
void GameStep5::complete() {
    if (m_completed)
        return;
    m_completed = true;
    finishWithGold();
}

int GameStep5::getGold() const {
    return washing::gradeGold(costTime(), 8, 12);
}

void GameStep5::dispose() {
    NormalBaseGameStep::dispose();
    if (m_pet)
        m_eventMap.removeListener(*m_pet, rt::Event::ENTER_FRAME, this, &GameStep5::__enterFrame);
}

} // namespace game
