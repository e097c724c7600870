/*
 * Runs the frame cycle over the stage's display tree and the process-wide clock and tweens. The
 * clip passes in runFrame go through forEachClip, parents first for playheads and scripts,
 * children first for construction. Creating or destroying a runtime resets the shared scheduler
 * and tweens, so their pending work does not carry over to the next one. Hooks run through
 * guarded, so one that throws is logged and the frame carries on.
 */
#include "runtime/core/Runtime.h"

#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Tweens.h"

#include <algorithm>
#include <array>
#include <exception>
#include <span>
#include <vector>

namespace rt {

namespace {

Runtime* g_current = nullptr;

// The snapshot's shared pointers keep each child alive even when `f` removes it, so a removed
// child is still visited in this walk. The container passed in is not visited itself.
template <class F>
void forEachClip(DisplayObjectContainer& container, bool childrenFirst, F&& f) {
    // A snapshot, as the tree may change under us. Most containers hold a few children: those
    // are kept on the stack, so thousands of small clips cost no allocation each frame.
    constexpr std::size_t kOnStack = 8;
    const auto& live = container.children();
    std::array<std::shared_ptr<DisplayObject>, kOnStack> few;
    std::vector<std::shared_ptr<DisplayObject>> many;
    std::span<const std::shared_ptr<DisplayObject>> children;
    if (live.size() <= kOnStack) {
        std::copy(live.begin(), live.end(), few.begin());
        children = {few.data(), live.size()};
    } else {
        many = live;
        children = many;
    }
    for (const auto& child : children) {
        DisplayObjectContainer* inner = child->asContainer();
        if (!inner)
            continue;
        MovieClip* clip = child->asMovieClip();
        if (clip && !childrenFirst)
            f(*clip);
        // Asked after the parent-first call, so children that `f` has just added or removed are
        // accounted for.
        if (inner->numChildren() > 0)
            forEachClip(*inner, childrenFirst, f);
        if (clip && childrenFirst)
            f(*clip);
    }
}

void guarded(const char* what, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::write(std::string("Error: uncaught in ") + what + ": " + e.what());
    } catch (...) {
        Log::write(std::string("Error: uncaught in ") + what);
    }
}

} // namespace

Runtime::Runtime() : m_stage(std::make_shared<Stage>()), m_library(Library::make()) {
    Scheduler::instance().reset();
    Tweens::instance().reset();
    Application::instance().reset();
    g_current = this;
}

Runtime::~Runtime() {
    // A newer runtime may have taken over `g_current`, and its pointer must stay.
    if (g_current == this)
        g_current = nullptr;
    Scheduler::instance().reset();
    Tweens::instance().reset();
}

Runtime* Runtime::current() {
    return g_current;
}

void Runtime::runFrame(double nowMs) {
    ++m_frames;
    auto& scheduler = Scheduler::instance();
    scheduler.setNow(nowMs);
    scheduler.fireDue();
    for (const auto& hook : m_betweenFrames)
        guarded("between-frames hook", hook);

    forEachClip(*m_stage, false, [](MovieClip& clip) { clip.advancePlayhead(); });

    // Takes the scheduler's time, not `nowMs`, because the clock ignores a time earlier than its
    // own.
    Tweens::instance().update(scheduler.now());
    FrameBroadcast::send(Event::ENTER_FRAME);

    // The flag is cleared before the walk, so work marked during it stays due for the next frame.
    if (MovieClip::takeConstructionDue())
        forEachClip(*m_stage, true, [](MovieClip& clip) { clip.constructFrame(); });
    FrameBroadcast::send(Event::FRAME_CONSTRUCTED);

    if (MovieClip::takeScriptsDue())
        forEachClip(*m_stage, false, [](MovieClip& clip) { clip.runFrameScripts(); });
    MovieClip::runFirstFrameScriptsOffStage();
    MovieClip::scriptPhaseDone();
    FrameBroadcast::send(Event::EXIT_FRAME);

    m_stage->recheckPointer();
    if (m_frameHook)
        guarded("frame hook", m_frameHook);
}

} // namespace rt
