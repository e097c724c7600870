#pragma once

#include <cstdint>

namespace rt::sdl {

/// Decides when frames are due on a real clock. Frame n of a run is due at start + n × the
/// frame's duration, so a frame that runs late never pushes the later ones back (no drift). A
/// frame that runs a little late lets the next ones follow at once until the run is back on
/// time; one that runs more than `kMaxLateFrames` durations late drops the frames it missed
/// instead of running them back to back.
class FramePacer {
public:
    static constexpr double kMaxLateFrames = 2;

    /// A run that starts at `startMs` with frames of `frameMs` (the first is due one frame later).
    FramePacer(double startMs, double frameMs);

    /// When the next frame is due.
    double nextDue() const { return m_startMs + double(m_next) * m_frameMs; }
    double frameDuration() const { return m_frameMs; }
    /// Frames dropped so far because the run fell too far behind.
    std::uint64_t framesSkipped() const { return m_skipped; }

    /// Call after a frame ran, with the time it ran at: the next frame is due one step later on
    /// the grid, or at the first step after `nowMs` when the run is too far behind.
    void frameRan(double nowMs);
    /// A new frame rate: a grid of `frameMs` starts again at `nowMs`. Nothing when it is the same.
    void setFrameDuration(double frameMs, double nowMs);

private:
    double m_startMs = 0;
    double m_frameMs = 1;
    std::uint64_t m_next = 1;
    std::uint64_t m_skipped = 0;
};

} // namespace rt::sdl
