/*
 * Animates an object's glow filter frame by frame. Each step has a from look, a to look, a start
 * time and a length, and ENTER_FRAME writes their eased mix into the object's filter list. When a
 * pulsing step ends, the next swing begins; when a fade ends, the filter is erased and listening
 * stops. A registry of weak pointers finds the pulse already running on an object, so a new call
 * redirects it instead of adding a second.
 */
#include "game/webgame/utils/filters/GlowPulse.h"

#include "runtime/core/Easing.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Tweens.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>
#include <vector>

namespace game {

namespace {

// Pulses by object; the pulses themselves live in their objects' listener lists.
std::vector<std::weak_ptr<GlowPulse>>& registry() {
    static std::vector<std::weak_ptr<GlowPulse>> pulses;
    return pulses;
}

// A clock that jumped far ahead is not caught up swing by swing beyond this.
constexpr int kMaxCatchUpSteps = 1000;

// Red, green and blue are blended separately, as mixing the packed number would carry between
// channels. Halfway from 0x00 to 0xFF is 127.5, rounded to 128.
std::uint32_t mixColor(std::uint32_t from, std::uint32_t to, double e) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = double((from >> shift) & 0xFF);
        const double b = double((to >> shift) & 0xFF);
        const auto channel = std::uint32_t(std::clamp(std::lround(a + (b - a) * e), 0L, 255L));
        out |= channel << shift;
    }
    return out;
}

rt::GlowFilter mix(const rt::GlowFilter& from, const rt::GlowFilter& to, double e) {
    rt::GlowFilter g = to;
    g.color = mixColor(from.color, to.color, e);
    g.alpha = from.alpha + (to.alpha - from.alpha) * e;
    g.blurX = from.blurX + (to.blurX - from.blurX) * e;
    g.blurY = from.blurY + (to.blurY - from.blurY) * e;
    g.strength = from.strength + (to.strength - from.strength) * e;
    return g;
}

// Edits a copy of the list and hands it back. The first glow is overwritten in place, so the other
// filters keep their order.
void writeGlow(rt::DisplayObject& object, const rt::GlowFilter& glow) {
    rt::FilterList filters = object.filters();
    auto it = std::find_if(filters.begin(), filters.end(),
                           [](const rt::Filter& f) { return std::holds_alternative<rt::GlowFilter>(f); });
    if (it == filters.end()) {
        filters.emplace_back(glow);
    } else {
        if (std::get<rt::GlowFilter>(*it) == glow)
            return;
        *it = glow;
    }
    object.setFilters(std::move(filters));
}

void eraseGlow(rt::DisplayObject& object) {
    rt::FilterList filters = object.filters();
    auto it = std::find_if(filters.begin(), filters.end(),
                           [](const rt::Filter& f) { return std::holds_alternative<rt::GlowFilter>(f); });
    if (it == filters.end())
        return;
    filters.erase(it);
    object.setFilters(std::move(filters));
}

} // namespace

GlowPulse::GlowPulse(std::weak_ptr<rt::DisplayObject> object) : m_object(std::move(object)) {}

const rt::GlowFilter* GlowPulse::glowOf(const rt::DisplayObject& object) {
    for (const rt::Filter& f : object.filters()) {
        if (const auto* glow = std::get_if<rt::GlowFilter>(&f))
            return glow;
    }
    return nullptr;
}

std::shared_ptr<GlowPulse> GlowPulse::find(const rt::DisplayObject& object) {
    auto& pulses = registry();
    std::erase_if(pulses, [](const std::weak_ptr<GlowPulse>& p) { return p.expired(); });
    for (const auto& weak : pulses) {
        auto pulse = weak.lock();
        if (pulse && pulse->m_object.lock().get() == &object)
            return pulse;
    }
    return nullptr;
}

std::shared_ptr<GlowPulse> GlowPulse::findOrCreate(rt::DisplayObject& object) {
    auto pulse = find(object);
    if (!pulse) {
        const auto owner = object.weak_from_this().lock();
        if (!owner) {
            rt::Log::write(
                "[DisplayObjectFilter] gradualGlow: the object is not held by a shared pointer, no glow");
            return nullptr;
        }
        pulse = std::make_shared<GlowPulse>(std::static_pointer_cast<rt::DisplayObject>(owner));
        registry().push_back(pulse);
    }
    // A stopped pulse has listener 0 and can still be found while something holds it, so it is
    // hooked up again here.
    if (pulse->m_listener == 0)
        pulse->listen(object);
    return pulse;
}

void GlowPulse::listen(rt::DisplayObject& object) {
    // The listener owns the pulse, so the pulse lives exactly as long as it is listened for.
    m_listener = object.addEventListener(rt::Event::ENTER_FRAME,
                                         [self = shared_from_this()](rt::Event&) { self->tick(); });
}

void GlowPulse::start(rt::DisplayObject& object, int blurMin, int blurMax, const rt::GlowFilter& look) {
    auto pulse = findOrCreate(object);
    if (!pulse)
        return;
    rt::GlowFilter to = look;
    to.blurX = to.blurY = double(blurMax);
    // Starting from the glow now on the object avoids a jump; without one, the glow grows from
    // blur 0 and alpha 0 in the target's colour.
    rt::GlowFilter from = to;
    if (const rt::GlowFilter* current = glowOf(object)) {
        from = *current;
    } else {
        from.alpha = 0;
        from.blurX = from.blurY = 0;
    }
    pulse->m_mode = Mode::Pulse;
    // With blurs 4 and 10 the sum is 14: after the step to 10 the next target is 14 − 10 = 4, then
    // 14 − 4 = 10 again.
    pulse->m_blurSum = double(blurMax) + double(blurMin);
    pulse->beginStep(from, to, kRiseMs, rt::Scheduler::instance().now());
}

void GlowPulse::fadeOut(rt::DisplayObject& object) {
    auto pulse = find(object);
    const rt::GlowFilter* current = glowOf(object);
    if (current == nullptr) {
        if (pulse)
            pulse->stop(object);
        return;
    }
    // A glow that was set without a pulse is faded too, by a pulse made for it.
    if (!pulse)
        pulse = findOrCreate(object);
    if (!pulse)
        return;
    rt::GlowFilter to = *current;
    to.alpha = 0;
    to.blurX = to.blurY = 0;
    pulse->m_mode = Mode::Fade;
    pulse->beginStep(*current, to, kFadeMs, rt::Scheduler::instance().now());
}

void GlowPulse::beginStep(const rt::GlowFilter& from, const rt::GlowFilter& to, double durationMs,
                          double startMs) {
    // When tick calls this, `from` refers to m_to itself, so m_from must be copied before m_to is
    // overwritten.
    m_from = from;
    m_to = to;
    m_durationMs = durationMs;
    m_startMs = startMs;
}

void GlowPulse::tick() {
    // Stopping drops the listener, which may hold the last other reference to this pulse; this one
    // keeps it alive until the method returns.
    const auto keep = shared_from_this();
    const auto object = m_object.lock();
    if (!object)
        return;
    const double now = rt::Scheduler::instance().now();
    // Passes through the steps that ended since the last frame. At 1150 ms after a start, the rise
    // ended at 100 and the first swing at 1100, so the second swing is 50 ms in.
    for (int steps = 0; now - m_startMs >= m_durationMs; ++steps) {
        if (m_mode == Mode::Fade) {
            eraseGlow(*object);
            stop(*object);
            return;
        }
        rt::GlowFilter next = m_to;
        next.blurX = next.blurY = m_blurSum - m_to.blurX;
        // Starting at the planned end rather than at now keeps frame delays out of the rhythm.
        // Past the step limit the start becomes now, which ends the loop.
        beginStep(m_to, next, kSwingMs, steps < kMaxCatchUpSteps ? m_startMs + m_durationMs : now);
    }
    const double t = std::max(0.0, now - m_startMs) / m_durationMs;
    writeGlow(*object, mix(m_from, m_to, rt::ease(rt::Ease::QuadOut, t)));
}

void GlowPulse::stop(rt::DisplayObject& object) {
    if (m_listener != 0)
        object.removeEventListener(m_listener);
    m_listener = 0;
}

} // namespace game
