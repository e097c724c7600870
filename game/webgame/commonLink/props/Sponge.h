#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

namespace game {

/// The foam step's sponge. While the step says it is on the car's foam zone, every third frame
/// in which it moved more than 10 pixels plays "sponge". It disposes of itself when it leaves
/// the stage.
class Sponge : public rt::MovieClip, public IDispose {
public:
    static constexpr const char* SOUND = "sponge";

    /// Set by the step while the sponge is over the car's foam zone.
    void setIsMouseDown(bool down) { m_isMouseDown = down; }
    /// Frames in which the sponge moved more than 10 pixels while scrubbing.
    int strokes() const { return m_strokes; }

    /// Stops the frame tick and the removal watch.
    void dispose() override;

protected:
    void onConstructed() override;

private:
    void __enterFrame(rt::Event& event);
    void __addedToStage(rt::Event& event);
    void __removedFromStage(rt::Event& event);

    int m_strokes = 0;
    double m_lastX = 0;
    double m_lastY = 0;
    bool m_isMouseDown = false;
};

} // namespace game
