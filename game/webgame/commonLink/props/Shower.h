#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/Event.h"
#include "runtime/core/Geometry.h"
#include "runtime/core/MovieClip.h"

namespace game {

class MusicController;

/// The rinse step's shower. Its spray (child "b") builds up by a tenth a frame while the player
/// holds the pointer and fades by a tenth a frame after the release; it washes only at full
/// strength. The looping sound "shower" plays from creation at the spray's strength as volume.
///
/// The sound goes through the installed sound controller when it is a `MusicController`, else
/// through the shared one.
class Shower : public rt::MovieClip, public IDispose {
public:
    /// The name of its looping sound.
    static constexpr const char* musicName = "shower";

    /// Set by the step while the player holds the pointer down.
    void setIsMouseDown(bool down) { m_isMouseDown = down; }
    /// True when the spray's shape (not its bounding box) holds the stage point.
    bool wash(rt::Point stagePoint) const;
    /// The spray's box on the stage: no point outside it is washed (a cheap first test when many
    /// points are asked about in one frame).
    std::optional<rt::Rectangle> sprayBox() const;
    /// True at full spray strength only.
    bool canWash() const;
    /// The spray's strength, 0 to 1 (its alpha).
    double strength() const;

    /// Stops the sound and the frame tick.
    void dispose() override;

protected:
    void onConstructed() override;

private:
    /// Strength steps from none to full.
    static constexpr int kLevels = 10;

    void __enterFrame(rt::Event& event);
    rt::DisplayObject* spray() const { return getChildByName("b"); }
    static MusicController& sound();

    int m_level = 0; ///< the spray's strength in tenths, so that full strength is exactly 1
    bool m_isMouseDown = false;
    bool m_disposed = false;
};

} // namespace game
