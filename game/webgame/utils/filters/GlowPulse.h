#pragma once

#include "runtime/core/DisplayObject.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Filters.h"

#include <memory>

namespace game {

/// The glow filter of one display object moving, step by step, towards a target look on the
/// runtime clock. Each step eases (quadratic ease-out) the glow's blur, colour, alpha and strength
/// from where it is to the step's target; the object's ENTER_FRAME moves it. A pulse lives in its
/// object's listener list: it never keeps the object alive and goes when the object goes.
class GlowPulse : public std::enable_shared_from_this<GlowPulse> {
public:
    /// The first step lasts this long, every later one `kSwingMs`.
    static constexpr double kRiseMs = 100;
    static constexpr double kSwingMs = 1000;
    /// How long the glow takes to fade out.
    static constexpr double kFadeMs = 100;

    /// Starts pulsing: a first step to `look` with blur blurMax, then steps back and forth between
    /// blurMin and blurMax for ever. Replaces what a pulse of this object was doing. An object not
    /// owned by a shared pointer is refused (logged).
    static void start(rt::DisplayObject& object, int blurMin, int blurMax, const rt::GlowFilter& look);
    /// Stops the pulsing and fades the glow to nothing, then takes it off the filter list. Nothing
    /// happens when the object has no glow filter and no pulse.
    static void fadeOut(rt::DisplayObject& object);

    /// The glow filter on the object's list (the first one), if any.
    static const rt::GlowFilter* glowOf(const rt::DisplayObject& object);

    explicit GlowPulse(std::weak_ptr<rt::DisplayObject> object);

private:
    enum class Mode { Pulse, Fade };

    static std::shared_ptr<GlowPulse> find(const rt::DisplayObject& object);
    static std::shared_ptr<GlowPulse> findOrCreate(rt::DisplayObject& object);

    void listen(rt::DisplayObject& object);
    void beginStep(const rt::GlowFilter& from, const rt::GlowFilter& to, double durationMs, double startMs);
    void tick();
    void stop(rt::DisplayObject& object);

    std::weak_ptr<rt::DisplayObject> m_object;
    rt::ListenerId m_listener = 0;
    Mode m_mode = Mode::Pulse;
    rt::GlowFilter m_from;
    rt::GlowFilter m_to;
    double m_startMs = 0;
    double m_durationMs = kRiseMs;
    /// blurMin + blurMax: the next step's target blur is this minus the current one.
    double m_blurSum = 0;
};

} // namespace game
