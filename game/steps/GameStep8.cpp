/*
 * Drives the car's animation from stop to stop: a handler on each labelled frame sets up a swipe
 * aid, and that aid's CHANGE moves the bar and lets the clip play on, until the end handler
 * reveals the next button. m_moveHelp holds the one aid being waited for; null means that no swipe
 * is awaited.
 */
#include "game/steps/GameStep8.h"

#include "game/webgame/handler/HandlerAction.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "game/webgame/utils/FrameUtils.h"
#include "runtime/core/Log.h"

#include <utility>

namespace game {

void GameStep8::play(rt::MovieClip& main) {
    NormalBaseGameStep::play(main);
    auto* car = m_pet ? m_pet->getChildByNameAs<rt::MovieClip>("car") : nullptr;
    if (!car) {
        rt::Log::write("[GameStep8] the car has no animation \"car\"");
        return;
    }
    m_car = std::static_pointer_cast<rt::MovieClip>(car->shared());
    m_car->gotoAndPlay(1);

    std::weak_ptr<IGameStep> weak = weak_from_this();
    const auto wait = [&](const char* label, int direction) {
        FrameUtils::frameHandler(*m_car, label, std::make_shared<HandlerAction>([weak, direction] {
            if (auto self = std::static_pointer_cast<GameStep8>(weak.lock()))
                self->waitForSwipe(direction);
        }));
    };
    wait("step1", MoveHelp::DIR_UP);
    wait("step2", MoveHelp::DIR_UP);
    wait("step3", MoveHelp::DIR_DOWN);
    wait("step4", MoveHelp::DIR_DOWN);
    FrameUtils::frameHandler(*m_car, m_car->totalFrames() - 1, std::make_shared<HandlerAction>([weak] {
        if (auto self = std::static_pointer_cast<GameStep8>(weak.lock()))
            self->theEnd();
    }));
    if (m_progressBar)
        m_progressBar->setTotal(PROGRESS_TOTAL);
}

void GameStep8::waitForSwipe(int direction) {
    // Arriving at a stop while an earlier aid still waits replaces that aid and disposes of it, so
    // two swipes are not awaited together.
    if (auto old = std::exchange(m_moveHelp, std::make_shared<MoveHelp>()))
        old->dispose();
    m_moveHelp->setData(*m_car, direction, SwipePress::Without);
    m_eventMap.addListener(*m_moveHelp, rt::Event::CHANGE, this, &GameStep8::__swipeChange);
}

void GameStep8::__swipeChange(rt::Event&) {
    // Emptying the member first makes a second CHANGE for the same stop return early, so one swipe
    // counts once. It also means that an aid created by the next stop, once the clip plays on, is
    // not the one disposed of below.
    auto help = std::exchange(m_moveHelp, nullptr);
    if (!help)
        return;
    m_eventMap.removeListener(*help, rt::Event::CHANGE, this, &GameStep8::__swipeChange);
    showProgessBar();
    if (m_progressBar)
        m_progressBar->setValue(m_progressBar->value() + 1);
    ISoundPlayer::play(SPRING_SOUND, 1);
    m_car->play();
    help->dispose();
}

void GameStep8::theEnd() {
    m_car->stop();
    showNext();
}

void GameStep8::dispose() {
    // The base drops the CHANGE listener first, so nothing the aid sends while closing can reach
    // this step.
    NormalBaseGameStep::dispose();
    if (auto help = std::exchange(m_moveHelp, nullptr))
        help->dispose();
}

} // namespace game
