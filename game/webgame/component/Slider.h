#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

#include <memory>

namespace game {

/// A horizontal slider drawn in the editor: a "track" whose width is the thumb's travel, the
/// "thumb" the player drags along it and an optional fill indicator "index" whose horizontal
/// scale shows the filled share. It holds a value between `minimum` and `maximum`, snapped to
/// `snapInterval`, moves the thumb to match and sends `SliderEvent`s from itself.
///
/// It comes to life the first time it is on the stage, and stays inert once it has left the
/// stage or was disposed. Its children may be shapes: a press counts as on the thumb when it
/// lands on the thumb's drawing.
class Slider : public rt::MovieClip, public IDispose {
public:
    Slider();

    double minimum() const { return m_minimum; }
    /// The lower bound; the value is raised to it when below. Sends nothing.
    void setMinimum(double minimum);
    double maximum() const { return m_maximum; }
    /// The upper bound; the value is brought down to it when above. Sends nothing.
    void setMaximum(double maximum);
    double value() const { return m_value; }
    /// Snaps and limits `value` and moves the thumb; sends nothing. NaN is logged and ignored.
    void setValue(double value);
    double snapInterval() const { return m_snapInterval; }
    /// The step values are snapped to from the next setting on; 0 and 1 mean whole numbers.
    void setSnapInterval(double interval) { m_snapInterval = interval; }
    /// Whether CHANGE is sent while the thumb moves (it is always sent on release).
    bool liveDragging() const { return m_liveDragging; }
    void setLiveDragging(bool live) { m_liveDragging = live; }

    /// As leaving the stage: the slider no longer reacts, even when it is put back.
    void dispose() override;

    /// `value` snapped to `interval` as the slider snaps (halves upward).
    static double snap(double value, double interval);

protected:
    void onConstructed() override;

private:
    enum class Origin { Code, Thumb };

    void setUp();
    void quietChildren();
    void stopDragging();
    /// Sets the value, snapped and limited; from the thumb, sends CHANGE when it changed.
    void applyValue(double value, Origin origin);
    void moveThumb();
    void send(const char* type);
    double limited(double value) const;
    bool isOnThumb(const rt::MouseEvent& event) const;
    rt::DisplayObject* track() const { return getChildByName("track"); }
    rt::DisplayObject* thumb() const { return getChildByName("thumb"); }
    rt::DisplayObject* indicator() const { return getChildByName("index"); }

    void __addedToStage(rt::Event& event);
    void __removedFromStage(rt::Event& event);
    void __thumbDown(rt::MouseEvent& event);
    void __stageMove(rt::MouseEvent& event);
    void __stageUp(rt::MouseEvent& event);

    double m_minimum = 0;
    double m_maximum = 100;
    double m_value = 50;
    double m_snapInterval = 1;
    bool m_liveDragging = true;
    bool m_setUp = false;
    bool m_inert = false;
    /// The stage listened to while the thumb is held.
    std::weak_ptr<rt::EventDispatcher> m_dragStage;
};

} // namespace game
