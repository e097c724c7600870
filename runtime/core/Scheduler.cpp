/*
 * Keeps one clock and a map of waiting calls keyed by id. One-shot and repeating calls both enter
 * through add, told apart by an interval of 0 or above it; setNow moves the clock, and fireDue
 * then runs what has fallen due. The free functions at the end forward to the single instance.
 */
#include "runtime/core/Scheduler.h"

#include "runtime/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace rt {

namespace {

/// Frame times are thirds of milliseconds: a call due "now" must not miss by a rounding error.
constexpr double kTolerance = 1e-6;

} // namespace

Scheduler& Scheduler::instance() {
    static Scheduler scheduler;
    return scheduler;
}

void Scheduler::setNow(double ms) {
    m_now = std::max(m_now, ms);
}

Scheduler::TaskId Scheduler::add(double delayMs, double interval, Callback callback) {
    const TaskId id = m_nextId++;
    if (m_nextId == 0)
        m_nextId = 1;
    m_tasks[id] = Task{m_now + std::max(0.0, delayMs), interval, std::move(callback), 0};
    return id;
}

Scheduler::TaskId Scheduler::callLater(double delayMs, Callback callback) {
    return add(delayMs, 0, std::move(callback));
}

Scheduler::TaskId Scheduler::callEvery(double intervalMs, Callback callback) {
    // A zero, negative or non-finite interval becomes 1 ms; an interval of 0 would mark the task
    // as one-shot.
    const double interval = std::max(kMinInterval, std::isfinite(intervalMs) ? intervalMs : kMinInterval);
    return add(interval, interval, std::move(callback));
}

void Scheduler::cancel(TaskId id) {
    m_tasks.erase(id);
}

void Scheduler::fireDue() {
    for (auto& [id, task] : m_tasks)
        task.firedThisRound = 0;
    // Searches afresh after each call, since a callback may add or cancel tasks. With the clock at
    // 35, a 10 ms interval due at 10 fires for 10, 20 and 30 and is left due at 40.
    while (true) {
        // The earliest due task; ties go to the one scheduled first.
        auto next = m_tasks.end();
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
            if (it->second.due <= m_now + kTolerance && it->second.firedThisRound < kMaxCatchUp &&
                (next == m_tasks.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_tasks.end())
            return;
        const TaskId id = next->first;
        // Copied because the task may be erased, here or by the callback itself, before the call
        // ends.
        Callback callback = next->second.callback;
        if (next->second.interval > 0) {
            next->second.due += next->second.interval;
            // With the clock at 1000, a 1 ms interval due at 1 fires 64 times and is then put off
            // to 1001.
            ++next->second.firedThisRound;
        } else {
            m_tasks.erase(next);
        }
        try {
            callback();
        } catch (const std::exception& e) {
            Log::write(std::string("Error: uncaught in timer callback: ") + e.what());
        } catch (...) {
            Log::write("Error: uncaught in timer callback");
        }
        // A repeating task that fell far behind skips what it cannot catch up.
        if (auto it = m_tasks.find(id);
            it != m_tasks.end() && it->second.interval > 0 && it->second.firedThisRound >= kMaxCatchUp)
            it->second.due = std::max(it->second.due, m_now + it->second.interval);
    }
}

// Ids keep counting on, so an id held from before the reset does not match the next tasks added.
void Scheduler::reset() {
    m_tasks.clear();
    m_now = 0;
}

int getTimer() {
    return int(Scheduler::instance().now());
}

unsigned setTimeout(std::function<void()> callback, double delayMs) {
    return Scheduler::instance().callLater(delayMs, std::move(callback));
}

unsigned setInterval(std::function<void()> callback, double delayMs) {
    return Scheduler::instance().callEvery(delayMs, std::move(callback));
}

void clearTimeout(unsigned id) {
    Scheduler::instance().cancel(id);
}
void clearInterval(unsigned id) {
    Scheduler::instance().cancel(id);
}

} // namespace rt
