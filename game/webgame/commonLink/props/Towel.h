#pragma once

#include "game/webgame/gameHelp/PendulumSway.h"
#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

namespace game {

/// The dry step's towel. It sways on its own (two passes a frame, k1 0.1, k2 0.4); while the
/// step says it rubs a stain on the car, it counts rub frames and plays "towel" on moving
/// frames at every fifth count. Its child "innerCircle" is the drying area. It disposes of
/// itself when it leaves the stage.
class Towel : public rt::MovieClip, public IDispose {
public:
    static constexpr const char* SOUND = "towel";

    /// Set by the step while the towel rubs a stain.
    void setIsMouseDown(bool down) { m_isMouseDown = down; }
    /// Set by the step while the towel is over the car's shape.
    void setHasTest(bool onCar) { m_hasTest = onCar; }
    /// The drying area, or null when the art lacks it.
    rt::DisplayObject* innerCircle() const { return getChildByName("innerCircle"); }
    /// Frames spent rubbing on the car.
    int rubs() const { return m_rubs; }

    /// Stops the frame tick and the removal watch.
    void dispose() override;

protected:
    void onConstructed() override;

private:
    void __enterFrame(rt::Event& event);
    void __addedToStage(rt::Event& event);
    void __removedFromStage(rt::Event& event);

    PendulumSway m_sway{PendulumSway::TOWEL};
    int m_rubs = 0;
    double m_lastX = 0;
    double m_lastY = 0;
    bool m_isMouseDown = false;
    bool m_hasTest = false;
};

} // namespace game
