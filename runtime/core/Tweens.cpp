/*
 * Keeps a list of running tweens and moves them when the clock is passed in. Starting a tween
 * first strips the same properties from older tweens of that object, then queues the new one; each
 * update finds the due tweens, writes their blended values and runs their callbacks. Start times
 * come from the Scheduler's clock, so the time given to update must be on that same clock.
 * Callbacks may change the list, so no iterator into it is used after one has run.
 */
#include "runtime/core/Tweens.h"

#include "runtime/core/Log.h"
#include "runtime/core/Scheduler.h"

#include <algorithm>
#include <exception>

namespace rt {

namespace {

// An exception is logged and dropped here, so one bad callback cannot keep the remaining tweens
// from moving.
void callGuarded(const std::function<void()>& f) {
    if (!f)
        return;
    try {
        f();
    } catch (const std::exception& e) {
        Log::write(std::string("Error: uncaught in tween callback: ") + e.what());
    } catch (...) {
        Log::write("Error: uncaught in tween callback");
    }
}

} // namespace

Tweens& Tweens::instance() {
    static Tweens tweens;
    return tweens;
}

// Runs when the new tween is made, not when its delay ends. If an older tween moves x and y and
// the new one moves x, the older one keeps only y.
void Tweens::takeOver(const DisplayObject* key, const Properties& properties) {
    for (auto& tween : m_tweens) {
        if (tween.key != key)
            continue;
        std::erase_if(tween.channels, [&](const Channel& c) {
            return std::any_of(properties.begin(), properties.end(),
                               [&](const auto& p) { return p.first == c.property; });
        });
    }
    // A tween left with nothing to animate ends without its callback, as if killed.
    std::erase_if(m_tweens, [&](const Tween& t) { return t.key == key && t.channels.empty(); });
}

Tweens::TweenId Tweens::to(const std::shared_ptr<DisplayObject>& target, double seconds, Properties to,
                           TweenOptions options) {
    if (!target)
        return 0;
    m_now = Scheduler::instance().now();
    takeOver(target.get(), to);
    Tween tween;
    tween.id = m_nextId++;
    tween.target = target->weak_from_this();
    tween.key = target.get();
    tween.startMs = m_now + std::max(0.0, options.delaySeconds) * 1000.0;
    tween.durationMs = std::max(0.0, seconds) * 1000.0;
    for (auto& [property, end] : to) {
        // An unknown property is left out, but the tween is still added, so its callbacks can run
        // even with no channels.
        if (!target->getNumber(property)) {
            Log::write("Error: tween of unknown property \"" + property + "\" on \"" + target->name() + "\"");
            continue;
        }
        // The start of 0 is a placeholder; update reads the real one once the delay is over.
        tween.channels.push_back({property, 0, end, false});
    }
    tween.options = std::move(options);
    const TweenId id = tween.id;
    m_tweens.push_back(std::move(tween));
    return id;
}

Tweens::TweenId Tweens::from(const std::shared_ptr<DisplayObject>& target, double seconds, Properties from,
                             TweenOptions options) {
    if (!target)
        return 0;
    Properties ends;
    for (const auto& [property, start] : from) {
        // The current value is read before the jump, because it becomes the end. With x at 100 and
        // a start of 0, x is set to 0 and then tweened to 100.
        if (const auto current = target->getNumber(property)) {
            ends.emplace_back(property, *current);
            target->setNumber(property, start);
        }
    }
    return to(target, seconds, std::move(ends), std::move(options));
}

void Tweens::killTweensOf(const DisplayObject* target, bool complete) {
    // The tweens leave the list before any callback runs, so a tween that a callback starts on the
    // same target is not killed too.
    std::vector<Tween> killed;
    for (auto it = m_tweens.begin(); it != m_tweens.end();) {
        if (it->key == target) {
            killed.push_back(std::move(*it));
            it = m_tweens.erase(it);
        } else {
            ++it;
        }
    }
    if (!complete)
        return;
    for (auto& tween : killed) {
        // If the object is gone, there is nothing to set, but the completion callback still runs.
        auto hold = tween.target.lock();
        if (auto* object = dynamic_cast<DisplayObject*>(hold.get())) {
            for (const auto& c : tween.channels)
                object->setNumber(c.property, c.end);
        }
        callGuarded(tween.options.onComplete);
    }
}

void Tweens::kill(TweenId id) {
    std::erase_if(m_tweens, [id](const Tween& t) { return t.id == id; });
}

bool Tweens::isTweening(const DisplayObject* target) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(), [&](const Tween& t) { return t.key == target; });
}

void Tweens::update(double nowMs) {
    m_now = nowMs;
    // Callbacks may add or kill tweens: work on ids, finding each tween again after a call.
    std::vector<TweenId> ids;
    ids.reserve(m_tweens.size());
    for (const auto& t : m_tweens)
        ids.push_back(t.id);
    // Tweens added by a callback are not among these ids and first move on the next update.
    for (const TweenId id : ids) {
        auto it = std::find_if(m_tweens.begin(), m_tweens.end(), [id](const Tween& t) { return t.id == id; });
        if (it == m_tweens.end() || nowMs < it->startMs)
            continue;
        auto hold = it->target.lock();
        auto* object = dynamic_cast<DisplayObject*>(hold.get());
        if (!object) {
            m_tweens.erase(it);
            continue;
        }
        const double progress =
            it->durationMs <= 0 ? 1.0 : std::min(1.0, (nowMs - it->startMs) / it->durationMs);
        const double eased = progress >= 1.0 ? 1.0 : ease(it->options.ease, progress);
        for (auto& c : it->channels) {
            if (!c.started) {
                // Read on the first step after the delay, so a delayed tween starts from wherever
                // the object is by then.
                c.start = object->getNumber(c.property).value_or(c.end);
                c.started = true;
            }
            // With a start of 10, an end of 20 and an eased value of 0.75, this sets 17.5.
            object->setNumber(c.property, c.start + (c.end - c.start) * eased);
        }
        // Copied because the callback may erase this tween, which would destroy the function while
        // it runs.
        const auto onUpdate = it->options.onUpdate;
        if (progress >= 1.0) {
            auto onComplete = std::move(it->options.onComplete);
            // Erased before the callbacks, so they no longer see this tween as active and may
            // start another on the same object.
            m_tweens.erase(it);
            callGuarded(onUpdate);
            callGuarded(onComplete);
        } else {
            callGuarded(onUpdate);
        }
    }
}

void Tweens::reset() {
    // The id counter is not set back, so an id kept from before cannot match a later tween.
    m_tweens.clear();
    m_now = 0;
}

} // namespace rt
