#pragma once

#include "game/webgame/commonLink/ProgressBar.h"
#include "game/webgame/interfaces/IGameStep.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// Whether an award plays the award sound.
enum class GoldSound { Play, Silent };

/// What both step bases share: the car in the chosen model, the progress bar, the gold award
/// and the hidden next button that leads to the next step once the work is done.
class WorkStepBase : public IGameStep {
public:
    /// The sound of the next button appearing and being pressed.
    static constexpr const char* POP_SOUND = "pop";
    /// The sound of a gold award.
    static constexpr const char* ADD_GOLD_SOUND = "addGoldSound";

    /// Shows the progress bar once per step, from empty; nothing once the next button is revealed.
    void showProgessBar();
    /// Reveals the next button once per step: takes the time, shows the system pointer, tweens
    /// the progress bar away, shows the button (playing a clip from frame 1) and plays "pop".
    void showNext();
    /// A washing step done: the time taken (whole seconds since `play`), the gold effect, the
    /// graded gold (`getGold`) added to the saved total, and the next button shown.
    void finishWithGold();
    /// Adds `value` gold to the saved total, shows the new total in "txtGold" when the frame has
    /// it, plays the award sound unless `playSound` says not to, and floats the award.
    void setScroe(int value, GoldSound playSound = GoldSound::Play);
    /// The step's award; steps that award by time override it.
    virtual int getGold() const { return 500; }

    /// The saved gold total as the game shows it: "0" when nothing is saved yet.
    static std::string savedGoldText();

protected:
    /// Whole seconds from `play` to the reveal of the next button; 0 while unset.
    int costTime() const { return m_costTime.value_or(0); }
    void setCostTime(int seconds) { m_costTime = seconds; }

    /// The next button's click: detaches it, plays "pop", disposes of the step (the subclass's
    /// override, if any) and asks the sequencer for the next step.
    void __nextGameClick(rt::Event& event);

    /// Takes the child `name` of the root as a `T`, or null when it is missing or of another kind.
    template <class T>
    std::shared_ptr<T> findChild(std::string_view name) const {
        auto* child = m_main ? m_main->getChildByName(name) : nullptr;
        return child ? std::dynamic_pointer_cast<T>(child->shared()) : nullptr;
    }
    /// The first part of `play` both bases share: keeps main and finds the car, the next button
    /// and the progress bar (none of them required here).
    void findControls(rt::MovieClip& main);
    /// Shows the car at frame `petNo` when there is one.
    void showPet();
    /// Hides the progress bar and calls its `init`, when there is one.
    void resetProgressBar();
    /// Hides the next button and registers it as a dynamic cursor target.
    void hideNextButton();
    /// Writes the saved gold into "txtGold" when the root has a text field of that name.
    void showSavedGold();
    /// Starts the clock that `costTime` counts from.
    void startClock();
    /// The end of `dispose` both bases share: no dynamic cursor targets, no hand item.
    static void releaseCursor();
    /// Detaches the next button's click handler.
    virtual void detachNextClick() = 0;

    rt::MovieClip* m_main = nullptr; ///< the root clip; it outlives every step
    std::shared_ptr<rt::MovieClip> m_pet;
    std::shared_ptr<rt::InteractiveObject> m_nextBtn;
    std::shared_ptr<ProgressBar> m_progressBar;
    bool m_isShowProgressBar = false;
    double m_startTime = 0; ///< the runtime clock in milliseconds when `play` ran
    std::optional<int> m_costTime;

private:
    bool m_revealed = false;
};

} // namespace game
