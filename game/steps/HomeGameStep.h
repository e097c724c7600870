#pragma once

#include "game/webgame/interfaces/IGameStep.h"

namespace game {

/// The title: its intro plays, then the play button leads on to the car choice.
class HomeGameStep : public IGameStep {
public:
    void play(rt::MovieClip& main) override;
    void dispose() override;

private:
    void __endScript();
    void __playClick(rt::MouseEvent& event);
    void playNow();

    rt::MovieClip* m_main = nullptr;
    std::weak_ptr<rt::DisplayObject> m_stepMC;
    std::weak_ptr<rt::DisplayObject> m_btnPlay;
    bool m_disposed = false;
};

} // namespace game
