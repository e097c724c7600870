/*
 * Connects a wipe aid to the car: each CHANGE it sends moves the progress bar on by one, and its
 * completion callback reveals the next button. The callback holds the step weakly, so it does
 * nothing once the step is gone. The bar's total is the aid's box count, read after setData has
 * given the aid its car.
 */
#include "game/steps/GameStep7.h"

#include "game/webgame/common/CursorManager.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scheduler.h"

namespace game {

void GameStep7::play(rt::MovieClip& main) {
    NormalBaseGameStep::play(main);
    m_moveOverHelp = std::make_shared<MoveOverHelp>();
    if (!m_pet) {
        rt::Log::write("[GameStep7] the frame has no \"pet\"");
        return;
    }
    std::weak_ptr<IGameStep> weak = weak_from_this();
    m_moveOverHelp->setData(*m_pet, "topCar", "box", "hands", [weak] {
        if (auto self = std::static_pointer_cast<GameStep7>(weak.lock()))
            self->finish();
    });
    m_eventMap.addListener(*m_moveOverHelp, rt::Event::CHANGE, this, &GameStep7::__wipeChange);
    m_moveOverHelp->setRadius(RADIUS);
    if (m_progressBar)
        m_progressBar->setTotal(m_moveOverHelp->getBoxLen());
}

void GameStep7::__wipeChange(rt::Event&) {
    showProgessBar();
    if (m_progressBar)
        m_progressBar->setValue(m_progressBar->value() + 1);
    const double now = rt::Scheduler::instance().now();
    // The first wipe squeaks at once because no time is stored yet. After a squeak at 1000 ms, a
    // change at 1249 is silent and one at 1250 sounds again.
    if (!m_lastSqueak || now - *m_lastSqueak >= SQUEAK_GAP_MS) {
        m_lastSqueak = now;
        ISoundPlayer::play(POLISH_SOUND, 1);
    }
}

void GameStep7::finish() {
    showNext();
}

void GameStep7::dispose() {
    NormalBaseGameStep::dispose();
    if (m_moveOverHelp)
        m_moveOverHelp->dispose();
    CursorManager::showSystemPointer();
}

} // namespace game
