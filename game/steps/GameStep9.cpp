/*
 * Starts the road game and keeps the next button hidden until the game sends NEXT_GAME; the
 * button's click then takes the game off the screen and leaves. The road and the button are held
 * weakly, so later uses lock them and skip the work if they are gone.
 */
#include "game/steps/GameStep9.h"

#include "game/minigame/RoadGameClip.h"
#include "game/minigame/TipBar.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/interfaces/IServiceHooks.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "runtime/core/Log.h"

namespace game {

void GameStep9::play(rt::MovieClip& main) {
    m_main = &main;
    if (auto* road = main.getChildByNameAs<RoadGameClip>("stepMC")) {
        m_road = road->weak_from_this();
        // Listening starts before InitGame, so an event sent during the start is not missed.
        road->addEventListener(RoadGameClip::NEXT_GAME, this, &GameStep9::__roadWon);
        road->InitGame();
    } else {
        rt::Log::write("[GameStep9] the frame has no road game \"stepMC\"");
    }
    auto* next = main.getChildByNameAs<rt::Sprite>("btnNext");
    rt::Log::write(std::string("[GameStep9] btnNext ") + (next ? "[object Button]" : "missing"));
    if (!next)
        return;
    m_nextBtn = next->weak_from_this();
    next->setVisible(false);
    next->setButtonMode(true);
    // With its children out of mouse handling, a click on an inner part of the button arrives as a
    // click on the button itself.
    next->setMouseChildren(false);
    m_eventMap.addListener(*next, rt::MouseEvent::CLICK, this, &GameStep9::__nextClick);
}

void GameStep9::__roadWon(rt::Event& event) {
    if (auto* road = event.currentTarget())
        road->removeEventListener(RoadGameClip::NEXT_GAME, this, &GameStep9::__roadWon);
    if (auto next = std::static_pointer_cast<rt::DisplayObject>(m_nextBtn.lock()))
        next->setVisible(true);
}

void GameStep9::__nextClick(rt::MouseEvent&) {
    auto road = std::static_pointer_cast<RoadGameClip>(m_road.lock());
    // The parent check lets the exit run once: removing the road below takes its parent away, so a
    // second click stops here.
    if (!road || !road->parent())
        return;
    rt::Log::write("click next");
    road->nextGame();
    road->parent()->removeChild(road.get());
    resetTipBar();

    // The cast gives null for a root without the service hooks, or for no root. On frame 11 a root
    // with hooks shows the advert and nothing is sent from here; in the other cases NEXT_GAME goes
    // out directly.
    auto* hooks = dynamic_cast<IServiceHooks*>(m_main);
    if (hooks && m_main->currentFrame() == OWN_FRAME)
        hooks->showAds();
    else
        API::eventListener.send(GameType::NEXT_GAME);
}

void GameStep9::resetTipBar() {
    const auto tip = TipBar::getHander();
    tip->isEnd = false;
    tip->setVisible(false);
    tip->gotoAndStop(1);
}

void GameStep9::dispose() {
    rt::Log::write("dispose");
    // A skip leaves the road without its next button: its engine and its banner go with it.
    if (const auto road = std::static_pointer_cast<RoadGameClip>(m_road.lock()); road && road->isPlay)
        ISoundPlayer::stop(RoadGameClip::ENGINE_SOUND);
    // This may repeat the reset made by the next click; either way the banner ends hidden on frame
    // 1.
    resetTipBar();
    m_main = nullptr;
    m_eventMap.removeAllListener();
}

} // namespace game
