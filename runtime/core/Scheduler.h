#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace rt {

/// The runtime clock and everything that waits on it: timers, intervals and delayed calls.
/// Nothing fires by itself: the runtime calls `fireDue` between frames, so callbacks always
/// run on the runtime thread, in the order they fall due.
class Scheduler {
public:
    using Callback = std::function<void()>;
    using TaskId = std::uint32_t;

    /// The one scheduler of the process (the runtime owns its clock).
    static Scheduler& instance();

    /// Milliseconds since the runtime started.
    double now() const { return m_now; }
    /// Moves the clock to `ms` (never backwards) without firing anything.
    void setNow(double ms);

    /// Calls `callback` once after `delayMs`; returns an id for `cancel`.
    TaskId callLater(double delayMs, Callback callback);
    /// Calls `callback` every `intervalMs` until cancelled.
    TaskId callEvery(double intervalMs, Callback callback);
    void cancel(TaskId id);
    bool isScheduled(TaskId id) const { return m_tasks.count(id) > 0; }

    /// Runs, in time order, every call due at or before now. A repeating call fires as often as
    /// it fell due, at most `kMaxCatchUp` times in one go.
    void fireDue();

    /// Forgets every task and sets the clock to 0 (a new runtime).
    void reset();

    static constexpr int kMaxCatchUp = 64;
    /// Intervals shorter than this are lengthened to it.
    static constexpr double kMinInterval = 1;

private:
    struct Task {
        double due = 0;
        double interval = 0; ///< 0: once
        Callback callback;
        int firedThisRound = 0;
    };

    TaskId add(double delayMs, double interval, Callback callback);

    double m_now = 0;
    TaskId m_nextId = 1;
    std::map<TaskId, Task> m_tasks;
};

/// Milliseconds since the runtime started, like the runtime family's `getTimer()`.
int getTimer();
/// Delayed and repeated calls in the style of the runtime family (ids never 0).
unsigned setTimeout(std::function<void()> callback, double delayMs);
unsigned setInterval(std::function<void()> callback, double delayMs);
void clearTimeout(unsigned id);
void clearInterval(unsigned id);

} // namespace rt
