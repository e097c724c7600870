#pragma once

#include "runtime/core/DisplayObject.h"
#include "runtime/core/Event.h"

#include <memory>

namespace game {

/// The sway of a tool hanging from the finger: a lagging anchor follows the tool's x, and the
/// tool tilts by the anchor's speed (still: upright; moving right: tilted clockwise).
class PendulumSway {
public:
    /// `follow` (k1) is how hard the anchor is pulled toward x, `damping` (k2) how much of its
    /// speed it keeps; `passes` is how often the rule runs per frame.
    PendulumSway(double follow, double damping, int passes = 1)
        : m_follow(follow), m_damping(damping), m_passes(passes) {}
    PendulumSway(const PendulumSway&) = delete;
    PendulumSway& operator=(const PendulumSway&) = delete;
    ~PendulumSway() { stop(); }

    /// Starts the sway from `x`, standing still.
    void reset(double x) {
        m_anchor = x;
        m_velocity = 0;
    }
    /// Runs the passes of one frame for a tool at `x`; the rotation the tool takes then.
    double step(double x);
    double velocity() const { return m_velocity; }
    /// The rotation for the current velocity, in degrees.
    double rotation() const;

    /// Sways `clip` on each of its frame ticks while it is on a stage, from anchor = its x.
    /// A clip swaying before is set upright and released first.
    void attach(const std::shared_ptr<rt::DisplayObject>& clip);
    /// Releases the clip; it keeps its tilt.
    void stop();
    /// Sets the clip upright and releases it.
    void dispose();

private:
    void __enterFrame(rt::Event& event);

    double m_follow;
    double m_damping;
    int m_passes;
    double m_anchor = 0;
    double m_velocity = 0;
    std::weak_ptr<rt::DisplayObject> m_clip;
};

} // namespace game
