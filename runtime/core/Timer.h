#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Scheduler.h"

namespace rt {

/// Sends TIMER every `delay` ms, `repeatCount` times (0: forever), then TIMER_COMPLETE.
/// Make timers with std::make_shared: a running timer does not keep itself alive.
class Timer : public EventDispatcher {
public:
    explicit Timer(double delayMs, int repeatCount = 0) : m_delay(delayMs), m_repeatCount(repeatCount) {}
    ~Timer() override;

    double delay() const { return m_delay; }
    /// A new delay; a running timer starts counting it from now.
    void setDelay(double delayMs);
    int repeatCount() const { return m_repeatCount; }
    void setRepeatCount(int count) { m_repeatCount = count; }
    int currentCount() const { return m_currentCount; }
    bool running() const { return m_task != 0; }

    /// Starts counting (nothing when running already).
    void start();
    /// Stops; the count stays.
    void stop();
    /// Stops and sets the count back to 0.
    void reset();

private:
    void tick();

    double m_delay;
    int m_repeatCount;
    int m_currentCount = 0;
    Scheduler::TaskId m_task = 0;
};

} // namespace rt
