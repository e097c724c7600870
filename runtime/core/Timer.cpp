#include "runtime/core/Timer.h"

namespace rt {

Timer::~Timer() {
    stop();
}

void Timer::setDelay(double delayMs) {
    m_delay = delayMs;
    if (running()) {
        stop();
        start();
    }
}

void Timer::start() {
    if (running())
        return;
    // The destructor cancels the task, so `this` is alive whenever it fires.
    m_task = Scheduler::instance().callEvery(m_delay, [this] {
        auto keepAlive = weak_from_this().lock(); // a handler may drop the last owner
        tick();
    });
}

void Timer::stop() {
    if (m_task)
        Scheduler::instance().cancel(m_task);
    m_task = 0;
}

void Timer::reset() {
    stop();
    m_currentCount = 0;
}

void Timer::tick() {
    ++m_currentCount;
    TimerEvent timer(TimerEvent::TIMER);
    dispatchEvent(timer);
    // Decided after the tick's listeners ran: they may stop the timer or give it more repeats.
    if (running() && m_repeatCount > 0 && m_currentCount >= m_repeatCount) {
        stop();
        TimerEvent complete(TimerEvent::TIMER_COMPLETE);
        dispatchEvent(complete);
    }
}

} // namespace rt
