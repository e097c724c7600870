/*
 * Keeps frames on a fixed time grid by counting steps from its start.
 */
#include "runtime/platform/sdl/FramePacer.h"

#include <cmath>

namespace rt::sdl {

FramePacer::FramePacer(double startMs, double frameMs)
    : m_startMs(startMs), m_frameMs(frameMs > 0 ? frameMs : 1) {}

void FramePacer::frameRan(double nowMs) {
    ++m_next;
    if (nowMs - nextDue() < kMaxLateFrames * m_frameMs)
        return;
    // With start 0 and 10 ms frames, a first frame run at 57 moves on to step 6, due at 60, and
    // counts 4 skipped.
    const auto onTime = std::uint64_t(std::floor((nowMs - m_startMs) / m_frameMs)) + 1;
    m_skipped += onTime - m_next;
    m_next = onTime;
}

void FramePacer::setFrameDuration(double frameMs, double nowMs) {
    if (frameMs <= 0 || frameMs == m_frameMs)
        return;
    m_frameMs = frameMs;
    m_startMs = nowMs;
    m_next = 1;
}

} // namespace rt::sdl
