#pragma once

#include "game/steps/base/NormalBaseGameStep.h"
#include "game/steps/childStep/Step5Help.h"
#include "game/webgame/utils/MoveHelp.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

#include <memory>

namespace game {

/// The tyre change. The whole job is the animation "stepMC" (`TyreStageClip`), which plays by
/// itself and stops at its labelled frames; at each stop the player does one small thing and
/// the animation goes on: five bolts ("step1", "step4"), a swipe down ("stepD1" to "stepD4") or
/// up ("stepU1" to "stepU3") on the jack, sliding the old wheel off ("step2") and carrying the
/// spare wheel onto its place ("step3"). At the animation's end the next button shows. No gold.
class GameStep6 : public NormalBaseGameStep {
public:
    /// Two bolt sequences of six units each, and seven swipes.
    static constexpr int PROGRESS_TOTAL = 6 * 2 + 7;
    /// How far from the press the pointer must be, over the slide handle, to take the wheel off.
    static constexpr double SLIDE_DISTANCE = 50;
    /// Where the spare wheel goes back to when it is let go away from its place.
    static constexpr double SPARE_X = -231;
    static constexpr double SPARE_Y = -315;

    // The sounds of the job.
    static constexpr const char* JACK_SOUND = "jack";
    static constexpr const char* ROLL_SOUND = "wheelRoll";
    static constexpr const char* FIT_SOUND = "pop";

    void play(rt::MovieClip& main) override;
    /// The base's release, and the aids of the stop the player is at.
    void dispose() override;

private:
    /// Registers `stop` for the frame labelled `label`; the step may be gone when it runs.
    void onLabel(const char* label, void (GameStep6::*stop)());
    void boltSequence();
    void swipeDown();
    void swipeUp();
    void swipe(int direction);
    void slideOldWheel();
    void fitSpareWheel();
    void advance();
    void theEnd();

    void __boltChange(rt::Event& event);
    void __swipeChange(rt::Event& event);
    void __huaDown(rt::Event& event);
    void __huaMove(rt::Event& event);
    void __huaUp(rt::Event& event);
    void __wheelRolledAway();
    void __spareDown(rt::Event& event);
    void __spareUp(rt::Event& event);

    void stopWatchingSlide();
    void endFitting();
    rt::Point pointer() const;

    std::shared_ptr<rt::MovieClip> m_stepMC;
    std::shared_ptr<IProgressChild> m_boltHelp; ///< the bolts' aid of the current bolt stop
    std::shared_ptr<MoveHelp> m_moveHelp;
    std::shared_ptr<rt::Sprite> m_hua;
    std::shared_ptr<rt::MovieClip> m_oldWheel;
    std::shared_ptr<rt::Sprite> m_spare;
    std::shared_ptr<rt::DisplayObject> m_place;
    rt::Point m_pressPoint;
};

} // namespace game
