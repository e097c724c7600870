/*
 * Waits for the title clip to reach its end and then makes its play button live; a click sends
 * NEXT_GAME, at once or when the root's title hook runs the callback it was given. The callbacks
 * hold the step weakly, so a late one does nothing after the step is gone. m_disposed makes
 * dispose work once and keeps a late end script from adding the click listener.
 */
#include "game/steps/HomeGameStep.h"

#include "game/webgame/common/API.h"
#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/interfaces/IServiceHooks.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "runtime/core/Log.h"

namespace game {

void HomeGameStep::play(rt::MovieClip& main) {
    m_main = &main;
    auto* stepMC = main.getChildByNameAs<rt::MovieClip>("stepMC");
    if (!stepMC) {
        rt::Log::write("[HomeGameStep] the title frame has no \"stepMC\"");
        return;
    }
    m_stepMC = stepMC->shared();
    std::weak_ptr<IGameStep> self = weak_from_this();
    // Frame scripts are indexed from zero, so a 60-frame intro gets this one at index 59, its last
    // frame.
    stepMC->addFrameScript(stepMC->totalFrames() - 1, [self] {
        if (auto step = std::static_pointer_cast<HomeGameStep>(self.lock()))
            step->__endScript();
    });
}

void HomeGameStep::__endScript() {
    auto stepMC = std::static_pointer_cast<rt::MovieClip>(m_stepMC.lock());
    if (!stepMC || m_disposed)
        return;
    stepMC->stop();
    // The button is looked up on the end frame because a clip's children can change from frame to
    // frame.
    auto* btnPlay = stepMC->getChildByNameAs<rt::Sprite>("btnPlay");
    if (!btnPlay) {
        rt::Log::write("[HomeGameStep] the title has no \"btnPlay\"");
        return;
    }
    btnPlay->setButtonMode(true);
    btnPlay->setMouseChildren(false);
    // Kept so that dispose can remove the listener, which is added directly and not through a
    // registry.
    m_btnPlay = btnPlay->shared();
    btnPlay->addEventListener(rt::MouseEvent::CLICK, this, &HomeGameStep::__playClick);
}

void HomeGameStep::__playClick(rt::MouseEvent&) {
    std::weak_ptr<IGameStep> self = weak_from_this();
    auto playNow = [self] {
        if (auto step = std::static_pointer_cast<HomeGameStep>(self.lock()))
            step->playNow();
    };
    // A root without the hooks fails the cast, and the game moves on straight away.
    if (auto* hooks = dynamic_cast<IServiceHooks*>(m_main))
        hooks->titlePlay(playNow);
    else
        playNow();
}

void HomeGameStep::playNow() {
    API::eventListener.send(GameType::NEXT_GAME);
    // Nothing after the send uses the step's members, so the send may lead to this step's
    // disposal.
    ISoundPlayer::play("pop", 1);
}

void HomeGameStep::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    if (auto btnPlay = m_btnPlay.lock())
        btnPlay->removeEventListener(rt::MouseEvent::CLICK, this, &HomeGameStep::__playClick);
    CursorManager::getInstance().clearAllDynamic();
    CursorManager::getInstance().addHandsItem(nullptr);
}

} // namespace game
