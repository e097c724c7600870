/*
 * Runs the foam step by checking the pointer against the car on each frame. play() gathers the
 * foam zone and the touch zones, ties the sponge to the pointer and starts the tick. A tick can
 * drop a bubble and strike at most one touch zone off the list. The zone counter feeds both the
 * progress bar and the end test, and reaching the target stops the tick before the step completes.
 * The grading rule here also serves the rinse and dry steps.
 */
#include "game/steps/GameStep3.h"

#include "game/webgame/common/API.h"
#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/EffectType.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/commonLink/component/Bubble.h"
#include "game/webgame/commonLink/component/IBox.h"
#include "game/webgame/gameHelp/ShakeHelp.h"
#include "game/webgame/utils/WholeNumber.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Scheduler.h"

namespace game {

namespace washing {

// Both limits are inclusive: with 40 and 60, a time of 40 gives 200, 41 gives 100 and 61 gives 80.
// The best limit is tested first, so it must not be larger than the good one or the 100 grade
// could not be reached.
int gradeGold(int seconds, int bestSeconds, int goodSeconds) {
    if (seconds <= bestSeconds)
        return 200;
    return seconds <= goodSeconds ? 100 : 80;
}

} // namespace washing

namespace {

void reportMissing(const char* name) {
    rt::Log::write(std::string("[GameStep3] the frame has no \"") + name + "\"");
}

} // namespace

void GameStep3::play(rt::MovieClip& main) {
    NormalBaseGameStep::play(main);

    m_sponge = findChild<Sponge>("sponge");
    if (m_sponge) {
        m_sponge->startDrag(rt::DragAnchor::LockCentre);
        m_sponge->setMouseEnabled(false);
        m_sponge->setMouseChildren(false);
    } else {
        reportMissing("sponge");
    }
    CursorManager::hideSystemPointer();

    m_bubbles = findChild<rt::MovieClip>("blankMC");
    if (m_bubbles) {
        m_bubbles->setMouseEnabled(false);
        m_bubbles->setMouseChildren(false);
    } else {
        reportMissing("blankMC");
    }
    if (m_pet) {
        if (auto* zone = m_pet->getChildByName("gr")) {
            // The zone is kept as a shared pointer because the tick goes on testing it after
            // play() returns; alpha 0 only hides it from view.
            m_foamZone = zone->shared();
            m_foamZone->setAlpha(0);
        } else {
            reportMissing("gr");
        }
        for (const auto& child : m_pet->children()) {
            if (dynamic_cast<IBox*>(child.get())) {
                child->setAlpha(0);
                m_zones.push_back(child);
            }
        }
    } else {
        reportMissing("pet");
    }
    // Half the zone count, rounded down, while each touched zone adds 2 to the counter. With 10
    // zones the target is 5 and the third zone ends the step at 6, so about a quarter of the zones
    // is enough.
    m_zoneTarget = int(double(m_zones.size()) * 0.5);
    if (m_progressBar)
        m_progressBar->setTotal(m_zoneTarget);

    CursorManager::getInstance().addHandsItem(m_sponge);
    if (m_pet)
        m_eventMap.addListener(*m_pet, rt::Event::ENTER_FRAME, this, &GameStep3::__enterFrame);
    ShakeHelp::getInstance().setShakeData(m_sponge.get());
}

void GameStep3::__enterFrame(rt::Event&) {
    const rt::Point p = m_pet->localToGlobal({m_pet->mouseX(), m_pet->mouseY()});

    if (m_foamZone && m_foamZone->hitTestPoint(p.x, p.y, true)) {
        showProgessBar();
        addBubble(p);
        if (m_sponge)
            m_sponge->setIsMouseDown(true);
        // The counter has not changed in this branch, so this ends the step only when the target
        // is 0, which is the case with fewer than two touch zones.
        if (completeIfDone())
            return;
    } else if (m_sponge) {
        m_sponge->setIsMouseDown(false);
    }

    for (auto it = m_zones.begin(); it != m_zones.end(); ++it) {
        // The zone's box from its registration point, both in the zone's own coordinates,
        // so that a scaled zone is measured at its own size.
        const auto& zone = *it;
        const auto size = zone->localBounds();
        const double zx = zone->mouseX();
        const double zy = zone->mouseY();
        if (size && zx > 0 && zx < size->width && zy > 0 && zy < size->height) {
            // Erasing makes both the iterator and the zone reference invalid, so the handler must
            // return without going on with the loop. It also means that a zone counts once and
            // that overlapping zones are taken on separate frames.
            m_zones.erase(it);
            m_zoneCounter += 2;
            if (m_progressBar)
                m_progressBar->setValue(m_zoneCounter);
            completeIfDone();
            return;
        }
    }
}

// Places one bubble at a stage point, converted to the container's own coordinates because the
// bubble becomes its child. Without a container nothing is made.
void GameStep3::addBubble(rt::Point stagePoint) {
    if (!m_bubbles)
        return;
    std::shared_ptr<Bubble> bubble;
    if (auto* runtime = rt::Runtime::current())
        bubble = runtime->library().make<Bubble>("Bubble");
    if (!bubble) {
        // This runs on each frame spent over the foam zone, so the flag keeps the log to a single
        // line.
        if (!m_reportedNoBubble)
            rt::Log::write("[GameStep3] the library has no \"Bubble\"; plain bubbles are used");
        m_reportedNoBubble = true;
        bubble = std::make_shared<Bubble>();
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const rt::Point at = m_bubbles->globalToLocal(stagePoint);
    bubble->setPosition(at.x, at.y);
    // The random value lies from 0 up to but not including 1, so the number is 1 to 5 and the
    // scale below runs from 0.7 to just under 1.7.
    bubble->setShowNum(int(unit(m_random) * 5) + 1);
    bubble->setScale(0.7 + unit(m_random));
    m_bubbles->addChild(bubble);
}

bool GameStep3::completeIfDone() {
    if (m_zoneCounter < m_zoneTarget)
        return false;
    if (m_pet)
        m_eventMap.removeListener(*m_pet, rt::Event::ENTER_FRAME, this, &GameStep3::__enterFrame);
    complete();
    return true;
}

void GameStep3::complete() {
    if (m_completed)
        return;
    m_completed = true;
    finishWithGold();
}

int GameStep3::getGold() const {
    return washing::gradeGold(costTime(), 40, 60);
}

void GameStep3::dispose() {
    NormalBaseGameStep::dispose();
    if (m_pet)
        m_eventMap.removeListener(*m_pet, rt::Event::ENTER_FRAME, this, &GameStep3::__enterFrame);
    ShakeHelp::getInstance().stop();
}

} // namespace game
