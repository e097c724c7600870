#pragma once

#include "game/steps/childStep/IProgressChild.h"
#include "runtime/core/Geometry.h"
#include "runtime/core/MovieClip.h"

#include <memory>

namespace game {

/// Whether a swipe counts only while the pointer is held down.
enum class SwipePress { Without, With };

/// Waits for a swipe in one of the accepted directions: each pointer move that covers more
/// than FIRE_DISTANCE pixels since the move before, in an accepted direction, raises "change".
/// Slow moves never fire. The step clip is stopped while the aid waits.
class MoveHelp : public IProgressChild {
public:
    // Direction bits; a move up and to the left has both DIR_UP and DIR_LEFT.
    static constexpr int DIR_UP = 0x1;
    static constexpr int DIR_DOWN = 0x10;
    static constexpr int DIR_LEFT = 0x100;
    static constexpr int DIR_RIGHT = 0x1000;
    /// The pixels the pointer must cover between two successive move events.
    static constexpr double FIRE_DISTANCE = 16;

    MoveHelp() = default;
    ~MoveHelp() override;

    /// Stops `stepClip` and watches the pointer on its stage for moves in `directions` (a set of
    /// direction bits). Without press, tracking starts at once and lasts until `dispose`; with
    /// press, it runs from each press on the stage to its release. The first sample is the
    /// pointer's position when tracking starts.
    void setData(rt::MovieClip& stepClip, int directions, SwipePress press);
    /// Stops all its listening.
    void dispose() override;

    /// The direction bits of a move at `degrees` (atan2 of the rise over the move to the left,
    /// −180 to 180): a ring of eight 45° sectors, each range including its lower bound.
    static int classify(double degrees);

private:
    void __mouseDown(rt::Event& event);
    void __mouseUp(rt::Event& event);
    void __mouseMove(rt::Event& event);
    void startTracking();
    void stopTracking();

    std::weak_ptr<rt::EventDispatcher> m_stage;
    int m_directions = 0;
    SwipePress m_press = SwipePress::Without;
    rt::Point m_previous;
};

} // namespace game
