/*
 * Washes the bubbles off and brings out the stains and drips wherever the shower's spray reaches
 * them. play() sorts the car's children and the foam container's bubbles into three work lists,
 * and the frame handler erases an entry once its work is done. The mouse handlers only pass the
 * button state to the shower, whose canWash() then decides whether a frame counts. The step ends
 * through the progress bar or the number of bubbles left, whichever comes first.
 */
#include "game/steps/GameStep4.h"

#include "game/steps/GameStep3.h"
#include "game/webgame/common/CursorManager.h"
#include "runtime/core/Log.h"

#include <algorithm>

namespace game {

void GameStep4::play(rt::MovieClip& main) {
    BaseGameStep::play(main);

    m_shower = findChild<Shower>("shower");
    if (m_shower) {
        m_shower->setMouseEnabled(false);
        m_shower->setMouseChildren(false);
        m_shower->startDrag(rt::DragAnchor::LockCentre);
    } else {
        rt::Log::write("[GameStep4] the frame has no \"shower\"");
    }
    CursorManager::hideSystemPointer();

    if (m_pet) {
        for (const auto& child : m_pet->children()) {
            if (auto stain = std::dynamic_pointer_cast<Waterstain>(child)) {
                // Stains start unseen and are brought out by the spray; drips keep their alpha
                // until they are hit.
                stain->setAlpha(0);
                m_stains.push_back(stain);
            } else if (auto drip = std::dynamic_pointer_cast<Drip>(child)) {
                m_drips.push_back(drip);
            }
        }
    }
    if (auto container = findChild<rt::MovieClip>("blankMC")) {
        for (const auto& child : container->children()) {
            if (auto bubble = std::dynamic_pointer_cast<Bubble>(child)) {
                // Alpha and wash count are reset together, since the fade is worked out from the
                // count and must start from full.
                bubble->setAlpha(1);
                bubble->setWashTime(0);
                m_bubbles.push_back(bubble);
            }
        }
    } else {
        rt::Log::write("[GameStep4] the frame has no \"blankMC\"");
    }
    // A hit adds 2 to a bubble's count but 1 to the bar, so a bubble is worth half of
    // Bubble::WASH_TIME. Eight bubbles give a total of 4 * Bubble::WASH_TIME.
    if (m_progressBar)
        m_progressBar->setTotal(int(double(m_bubbles.size()) / 2 * Bubble::WASH_TIME));

    CursorManager::getInstance().addHandsItem(m_shower);
}

void GameStep4::__mouseDown(rt::Event& event) {
    BaseGameStep::__mouseDown(event);
    if (m_shower)
        m_shower->setIsMouseDown(true);
}

void GameStep4::__mouseUp(rt::Event& event) {
    BaseGameStep::__mouseUp(event);
    if (m_shower)
        m_shower->setIsMouseDown(false);
}

// Tests the mark's registration point, not its outline, in stage coordinates. The box is checked
// first, so wash() is asked only about points inside it. The caller must make sure that there is a
// shower.
bool GameStep4::underSpray(const rt::DisplayObject& mark, const rt::Rectangle& sprayBox) const {
    const rt::Point at = mark.localToGlobal({0, 0});
    return sprayBox.contains(at) && m_shower->wash(at);
}

void GameStep4::__enterFrame(rt::Event&) {
    const auto sprayBox = m_shower ? m_shower->sprayBox() : std::nullopt;
    if (sprayBox && m_shower->canWash()) {
        // The predicate does the washing as well as the choosing: returning true only drops the
        // stain from the list, and it stays on the car. From a count of 0 the hits give 2, 4, 6, 8
        // and 10, so show() is called on the first and the fifth is the last.
        std::erase_if(m_stains, [&](const std::shared_ptr<Waterstain>& stain) {
            if (!underSpray(*stain, *sprayBox))
                return false;
            stain->setWashTime(stain->washTime() + 2);
            stain->setAlpha(stain->washTime() / WASH_TIME);
            if (stain->washTime() == 2)
                stain->show();
            return stain->washTime() >= WASH_TIME;
        });
        // One hit is enough for a drip: it is shown, started and dropped from the list, so it is
        // not started again.
        std::erase_if(m_drips, [&](const std::shared_ptr<Drip>& drip) {
            if (!underSpray(*drip, *sprayBox))
                return false;
            drip->setAlpha(1);
            drip->show();
            return true;
        });
        std::erase_if(m_bubbles, [&](const std::shared_ptr<Bubble>& bubble) {
            if (!underSpray(*bubble, *sprayBox))
                return false;
            bubble->setWashTime(bubble->washTime() + 2);
            // A count past the limit moves neither the bar nor the alpha, which keeps the alpha
            // from going below 0.
            if (bubble->washTime() <= Bubble::WASH_TIME) {
                showProgessBar();
                if (m_progressBar)
                    m_progressBar->setValue(m_progressBar->value() + 1);
                bubble->setAlpha(1 - double(bubble->washTime()) / Bubble::WASH_TIME);
            }
            if (bubble->washTime() < Bubble::WASH_TIME)
                return false;
            bubble->remove();
            return true;
        });
    }
    // An empty list also passes, so a frame without bubbles completes at once.
    if ((m_progressBar && m_progressBar->hasDone()) || m_bubbles.size() <= 1)
        complete();
}

// The end test stays true on later frames, so the flag makes sure that the step is finished only
// once.
void GameStep4::complete() {
    if (m_completed)
        return;
    m_completed = true;
    finishWithGold();
}

int GameStep4::getGold() const {
    return washing::gradeGold(costTime(), 12, 18);
}

void GameStep4::dispose() {
    BaseGameStep::dispose();
    if (m_shower)
        m_shower->dispose();
}

} // namespace game
