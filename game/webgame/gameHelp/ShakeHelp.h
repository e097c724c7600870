#pragma once

#include "game/webgame/gameHelp/PendulumSway.h"
#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>

namespace game {

/// Makes the one thing the player holds sway like an object hanging from the finger
/// (`PendulumSway::SHAKE`). One clip at a time; the sway runs on every frame tick of that clip
/// while it is on a stage. The velocity carries over from one clip to the next.
class ShakeHelp : public IDispose {
public:
    /// The single instance, made on first use.
    static ShakeHelp& getInstance();

    ShakeHelp() = default;
    ShakeHelp(const ShakeHelp&) = delete;
    ShakeHelp& operator=(const ShakeHelp&) = delete;
    ~ShakeHelp() override;

    /// Puts the clip swaying so far back to rotation 0 and releases it, then sways `mc`, with
    /// the anchor on its x. Null only releases.
    void setShakeData(rt::DisplayObject* mc);
    /// Releases the clip; it keeps its rotation.
    void stop();
    /// Puts the clip back to rotation 0 and releases it.
    void dispose() override;

    /// The clip swaying now, or null.
    rt::DisplayObject* clip() const;
    double velocity() const { return m_sway.velocity(); }

private:
    void __enterFrame();
    void release();

    std::weak_ptr<rt::EventDispatcher> m_clip;
    rt::ListenerId m_tick = 0;
    PendulumSway m_sway{PendulumSway::SHAKE};
};

} // namespace game
