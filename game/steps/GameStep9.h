#pragma once

#include "game/webgame/interfaces/IGameStep.h"
#include "game/webgame/utils/EventMap.h"
#include "runtime/core/Event.h"

#include <memory>

namespace game {

class RoadGameClip;

/// The driving mini-game's screen: starts the road game "stepMC" the root's frame carries, shows
/// the next button "btnNext" once the game is won and, on its click, leaves through the root's
/// advert-then-next routine (on the mini-game's own frame) or straight on.
class GameStep9 : public IGameStep {
public:
    /// The root frame whose next click goes through the root's advert first.
    static constexpr int OWN_FRAME = 11;

    void play(rt::MovieClip& main) override;
    void dispose() override;

private:
    void __roadWon(rt::Event& event);
    void __nextClick(rt::MouseEvent& event);
    /// Hides the shared banner and turns it back to its first tip, for the next visit.
    static void resetTipBar();

    rt::MovieClip* m_main = nullptr;
    std::weak_ptr<rt::EventDispatcher> m_road;
    std::weak_ptr<rt::EventDispatcher> m_nextBtn;
    EventMap m_eventMap;
};

} // namespace game
