#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

namespace game {

/// The progress bar drawn in the editor: a clip whose child "mcMask" shows the fill by its
/// vertical scale (0 empty, 1 full). From its creation until `remove`, the fill springs toward
/// value ÷ total every frame, overshooting a little and settling.
class ProgressBar : public rt::MovieClip {
public:
    /// Share of the fill's velocity kept each tick.
    static constexpr double ACCEL = 0.8;
    /// Share of the remaining distance added to the velocity each tick.
    static constexpr double CONVERT = 0.5;
    /// The lowest target of the fill, in percent.
    static constexpr double MIN_TARGET = 0.1;
    /// Seconds the bar takes to grow in (`show`) or shrink away (`hide`).
    static constexpr double SHOW_SECONDS = 10.0 / 24.0;

    ProgressBar();

    /// Clears the shown flag, so that the next `show` grows the bar in again.
    void init();

    /// The value that means full. Setting it also sets the current value to 0.
    int total() const { return m_total; }
    void setTotal(int total);
    /// The progress so far. Fractions are cut; 0 also empties the fill at once.
    int value() const { return m_value; }
    void setValue(double value);
    /// The current value has reached the total (at once when the total is 0).
    bool hasDone() const { return m_value >= m_total; }

    /// Once since `init`: makes the bar visible and grows its height from 0 with an elastic ease-out.
    void show();
    /// Makes the bar visible and shrinks its height from 1 to 0.
    void hide();
    /// Stops the fill's animation for good.
    void remove();

    /// The fill shown now (the vertical scale of "mcMask"), 0 when it has none.
    double fill() const;

private:
    void __enterFrame(rt::Event& event);
    rt::DisplayObject* fillClip() const { return getChildByName("mcMask"); }

    int m_total = 0;
    int m_value = 0;
    double m_velocity = 0;
    bool m_shown = false;
};

} // namespace game
