#pragma once

#include "game/webgame/common/BusEvent.h"
#include "game/webgame/interfaces/IGameStep.h"
#include "game/webgame/interfaces/IMain.h"
#include "runtime/core/MovieClip.h"

#include <memory>
#include <vector>

namespace game {

/// The step sequencer of the root clip: it keeps the step list and the index of the running
/// step, and on the bus events NEXT_GAME and SKIP disposes of the running step, moves the
/// root's timeline to the next step's frame (index + 1), fades the screen in from white and
/// starts a new step object. MORE_GAME goes to the root's more-games routine.
///
/// The root owns the sequencer (make it with `std::make_shared`, then call `readyStart` from
/// the root's constructor); the sequencer keeps the root and its host as back-links.
class StepSequencer : public std::enable_shared_from_this<StepSequencer> {
public:
    /// The frame label of the first step's frame, where the start routine runs.
    static constexpr const char* START_FRAME = "startFrame";

    StepSequencer(rt::MovieClip& root, IMain& host);
    StepSequencer(const StepSequencer&) = delete;
    StepSequencer& operator=(const StepSequencer&) = delete;

    /// The first call of the root's constructor: builds the sequencer now when the root is on
    /// the stage, else when it is added to it (logs "state"), and sets the root's perspective
    /// (field of view 100°, centre (270, 200)) whenever it is added to the stage.
    void readyStart();

    /// The start routine, run once when the root first shows "startFrame": `outMain` (the root
    /// when null) shows frame 2 and stops, the title step starts, and the controls of the first
    /// start are wired on `outMain` (the host's volume slider, and "btnMusic" as a static
    /// cursor target).
    void setStartScript(rt::MovieClip* outMain = nullptr);

    /// The index of the running step (0 before the first start).
    int currentStep() const { return m_currentStep; }
    /// The running step object, or null.
    const std::shared_ptr<IGameStep>& runningStep() const { return m_step; }
    /// Steps in the list, the preloader's empty place included.
    int stepCount() const { return int(m_steps.size()); }

private:
    void start();
    void initStage();
    void __addedToStage(rt::Event& event);
    void __setPerspective(rt::Event& event);

    void __nextGame(BusEvent& event);
    void __nextGame();
    void __skipGame(BusEvent& event);
    void __moreGame(BusEvent& event);
    /// Leaves the running step for the one the event asks for (one on without an event).
    void advance(const BusEvent* event);
    int targetIndex(const BusEvent* event) const;

    rt::MovieClip& m_root;
    IMain& m_host;
    rt::MovieClip* m_main = nullptr; ///< the clip handed to every step's `play`: the root
    std::vector<StepFactory> m_steps;
    int m_currentStep = 1;
    std::shared_ptr<IGameStep> m_step;
};

} // namespace game
