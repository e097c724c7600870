#pragma once

#include "runtime/core/DisplayObject.h"
#include "runtime/core/Easing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rt {

struct TweenOptions {
    Ease ease = Ease::QuadOut;
    double delaySeconds = 0;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
};

/// Animates numeric properties of display objects (x, y, scaleX, alpha, or any a class adds
/// through `setNumber`) over time. Targets are held weakly: a tween never keeps its object
/// alive, and a tween whose object is gone just ends. A new tween of a property takes it over
/// from an older one.
class Tweens {
public:
    using TweenId = std::uint64_t;
    using Properties = std::vector<std::pair<std::string, double>>;

    static Tweens& instance();

    /// From the current values to `to` over `seconds`.
    TweenId to(const std::shared_ptr<DisplayObject>& target, double seconds, Properties to,
               TweenOptions options = {});
    /// From `from` to the current values over `seconds` (the target jumps to `from` at once).
    TweenId from(const std::shared_ptr<DisplayObject>& target, double seconds, Properties from,
                 TweenOptions options = {});
    /// Stops every tween of `target`; with `complete`, jumps them to their end first.
    void killTweensOf(const DisplayObject* target, bool complete = false);
    void kill(TweenId id);
    bool isTweening(const DisplayObject* target) const;
    std::size_t activeCount() const { return m_tweens.size(); }

    /// Moves every tween to the clock's time `nowMs` (the runtime calls this once a frame).
    void update(double nowMs);
    void reset();

private:
    struct Channel {
        std::string property;
        double start = 0;
        double end = 0;
        bool started = false;
    };
    struct Tween {
        TweenId id = 0;
        std::weak_ptr<EventDispatcher> target;
        const DisplayObject* key = nullptr;
        double startMs = 0;
        double durationMs = 0;
        std::vector<Channel> channels;
        TweenOptions options;
    };

    void takeOver(const DisplayObject* key, const Properties& properties);

    std::vector<Tween> m_tweens;
    TweenId m_nextId = 1;
    double m_now = 0;
};

} // namespace rt
