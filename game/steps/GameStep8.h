#pragma once

#include "game/steps/base/NormalBaseGameStep.h"
#include "game/webgame/utils/MoveHelp.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

#include <memory>

namespace game {

/// The ordered swipes: the car's animation "car" (inside "pet") stops at "step1" and "step2"
/// for a swipe up and at "step3" and "step4" for a swipe down, and plays on after each; at its
/// end the next button shows. No gold.
class GameStep8 : public NormalBaseGameStep {
public:
    static constexpr int PROGRESS_TOTAL = 4;
    /// The springs answering each swipe.
    static constexpr const char* SPRING_SOUND = "boing";

    void play(rt::MovieClip& main) override;
    /// The base's release, then the waiting swipe aid's.
    void dispose() override;

private:
    void waitForSwipe(int direction);
    void __swipeChange(rt::Event& event);
    void theEnd();

    std::shared_ptr<rt::MovieClip> m_car;
    std::shared_ptr<MoveHelp> m_moveHelp;
};

} // namespace game
