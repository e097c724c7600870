#pragma once

#include "runtime/core/Application.h"
#include "runtime/core/Library.h"
#include "runtime/core/Stage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

/// One running game: the stage, the library, and the frame cycle that drives them.
///
/// The frame cycle (`runFrame`) runs these steps, in this order:
///  1. the clock moves to the frame's time; due timers, intervals and delayed calls fire;
///     the between-frame hooks run (network answers, sound notices);
///  2. every playing clip on the stage moves its playhead; children whose span ended go;
///  3. tweens move; ENTER_FRAME goes to every listener, on the display list or not;
///  4. new timeline children of the current frames are built (children before parents);
///  5. FRAME_CONSTRUCTED;
///  6. frame scripts run (parents before children);
///  7. EXIT_FRAME;
///  8. what lies under the pointer is checked again (over and out);
///  9. the frame hook runs (the front end draws).
class Runtime {
public:
    /// A fresh runtime: the clock at 0, no timers, tweens or application listeners left over.
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The runtime of this process, while one exists.
    static Runtime* current();

    Stage& stage() { return *m_stage; }
    const std::shared_ptr<Stage>& sharedStage() const { return m_stage; }
    Library& library() { return *m_library; }
    const std::shared_ptr<Library>& sharedLibrary() const { return m_library; }
    Application& application() { return Application::instance(); }

    /// The milliseconds one frame lasts at the stage's frame rate.
    double frameDuration() const { return 1000.0 / m_stage->frameRate(); }
    /// Frames run since the start.
    std::uint64_t frameCount() const { return m_frames; }
    /// The virtual time of frame `n`: exactly n × 1000 / frame rate.
    double timeOfFrame(std::uint64_t n) const { return double(n) * frameDuration(); }

    /// Runs one frame cycle with the clock at `nowMs` (a real clock's time, or the virtual one).
    void runFrame(double nowMs);
    /// Runs one frame on the virtual clock (the next frame's exact time).
    void runVirtualFrame() { runFrame(timeOfFrame(m_frames + 1)); }

    /// Called between frames, before the playheads move (network, audio notices).
    void addBetweenFramesHook(std::function<void()> hook) { m_betweenFrames.push_back(std::move(hook)); }
    /// Called at the end of every frame (the front end draws here).
    void setFrameHook(std::function<void()> hook) { m_frameHook = std::move(hook); }

private:
    std::shared_ptr<Stage> m_stage;
    std::shared_ptr<Library> m_library;
    std::uint64_t m_frames = 0;
    std::vector<std::function<void()>> m_betweenFrames;
    std::function<void()> m_frameHook;
};

} // namespace rt
