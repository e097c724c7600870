/*
 * Plays a timeline of layers and spans by keeping one child for each span under the playhead. A
 * jump does everything at once in showFrame: ended children go, persisting ones move, new ones are
 * built, then scripts run. Normal playback in advancePlayhead does the first two and only flags
 * building and scripts as due. A child is tied to its span by its placement, and m_skipped holds
 * the layer and span pairs that must not be built for now.
 */
#include "runtime/core/MovieClip.h"

#include "runtime/core/Library.h"
#include "runtime/core/Log.h"

#include <algorithm>
#include <exception>

namespace rt {

namespace {

const std::shared_ptr<const Timeline>& emptyTimeline() {
    static const auto kEmpty = std::make_shared<const Timeline>();
    return kEmpty;
}

// Stops every exception here, so one failing script does not keep the others from running.
// runFrameScripts also depends on this to reach the line that clears m_inOwnScript; if that stayed
// set, later jumps would only be queued.
void runGuarded(const MovieClip::Script& script, const MovieClip& clip, int frame) {
    try {
        script();
    } catch (const std::exception& e) {
        Log::write("Error: uncaught in frame script of \"" + clip.name() + "\" frame " +
                   std::to_string(frame) + ": " + e.what());
    } catch (...) {
        Log::write("Error: uncaught in frame script of \"" + clip.name() + "\" frame " +
                   std::to_string(frame));
    }
}

/// Runs pending frame scripts below `container`, parents before children.
void runPendingScriptsBelow(DisplayObjectContainer& container) {
    const auto children = container.children();
    for (const auto& child : children) {
        if (auto* clip = child->asMovieClip())
            clip->runFrameScripts();
        // Containers that are not clips are searched too, since clips may sit inside them.
        if (auto* inner = child->asContainer())
            runPendingScriptsBelow(*inner);
    }
}

constexpr int kMaxQueuedJumps = 64;

/// Art that places a clip inside itself would build clips without end: a clip nested deeper than
/// this, or more clips than these built in one go or in one frame, is not made.
constexpr int kMaxNesting = 64;
constexpr int kMaxBuiltInOneGo = 2'000;
constexpr int kMaxBuiltInOneFrame = 10'000;

/// Timeline children being made inside one another right now (making a clip builds its frame 1).
struct Building {
    int depth = 0;
    int built = 0;
};
thread_local Building g_building;

/// Timeline children made since the last script phase, and whether a refusal was logged then.
struct FrameBuilding {
    std::uint64_t phase = 0;
    int built = 0;
    bool refused = false;
};
thread_local FrameBuilding g_frameBuilding;

/// Names of missing symbols already reported: each is logged once.
std::set<std::string>& reportedMissing() {
    static std::set<std::string> names;
    return names;
}

// Counting ends at kMaxNesting, because the caller only needs to know whether that limit is
// reached.
int ancestorsOf(const DisplayObject& object) {
    int count = 0;
    for (const DisplayObject* p = object.parent(); p && count < kMaxNesting; p = p->parent())
        ++count;
    return count;
}

} // namespace

MovieClip::MovieClip() : m_timeline(emptyTimeline()) {}

MovieClip::~MovieClip() = default;

// A null timeline becomes the shared empty one, so the other methods can use m_timeline unchecked.
// The library and frame must be set before constructFrame, which reads both, and onConstructed
// comes last so that a subclass finds its frame 1 children in place.
void MovieClip::setTimeline(std::shared_ptr<const Timeline> timeline,
                            std::shared_ptr<const Library> library) {
    m_timeline = timeline ? std::move(timeline) : emptyTimeline();
    m_library = std::move(library);
    m_frame = 1;
    m_scriptsPending = true;
    if (m_timeline->stopsAt(1))
        m_playing = false;
    constructFrame();
    onConstructed();
}

// Takes the nearest label at or before the playhead: with labels on frames 1 and 10, frame 5 gives
// the first and frame 12 the second. Labels need not be sorted, and before the earliest one the
// result is empty.
std::string MovieClip::currentLabel() const {
    const FrameLabel* best = nullptr;
    for (const auto& label : m_timeline->labels) {
        if (label.frame <= m_frame && (!best || label.frame >= best->frame))
            best = &label;
    }
    return best ? best->name : std::string();
}

std::string MovieClip::currentFrameLabel() const {
    for (const auto& label : m_timeline->labels) {
        if (label.frame == m_frame)
            return label.name;
    }
    return {};
}

void MovieClip::play() {
    m_playing = true;
}
void MovieClip::stop() {
    m_playing = false;
}

// An unknown label is logged and gives nothing, so a jump to it changes neither the frame nor the
// play state.
std::optional<int> MovieClip::frameFor(std::string_view label) const {
    if (auto frame = m_timeline->frameOf(label))
        return frame;
    Log::write("Error: frame label \"" + std::string(label) + "\" not found in \"" + name() + "\"");
    return std::nullopt;
}

void MovieClip::gotoAndPlay(int frame) {
    jumpTo(frame, true);
}
void MovieClip::gotoAndStop(int frame) {
    jumpTo(frame, false);
}
void MovieClip::gotoAndPlay(std::string_view label) {
    if (auto frame = frameFor(label))
        jumpTo(*frame, true);
}
void MovieClip::gotoAndStop(std::string_view label) {
    if (auto frame = frameFor(label))
        jumpTo(*frame, false);
}
// Stays on the last frame instead of wrapping round, and stops the clip even when there is no
// frame to move to.
void MovieClip::nextFrame() {
    jumpTo(std::min(m_frame + 1, totalFrames()), false);
}
void MovieClip::prevFrame() {
    jumpTo(std::max(m_frame - 1, 1), false);
}

// A jump made by the clip's own script waits in m_queuedJump until the frame's scripts are done,
// so children are not swapped in the middle of a script; a later request replaces an earlier one.
// A jump to the current frame only sets the play state: nothing is rebuilt and no script runs
// again.
void MovieClip::jumpTo(int frame, bool playAfter) {
    frame = std::clamp(frame, 1, totalFrames());
    m_playing = playAfter;
    if (m_inOwnScript) {
        m_queuedJump = {frame, playAfter};
        return;
    }
    if (frame == m_frame)
        return;
    showFrame(frame);
}

void MovieClip::showFrame(int frame) {
    m_frame = frame;
    // The timeline's own stop wins over the caller's choice, so gotoAndPlay to such a frame ends
    // up stopped.
    if (m_timeline->stopsAt(frame))
        m_playing = false;
    // The helpers read m_frame, so it is set before them. Persisting children are updated before
    // new ones are built, as constructFrame already places its own for this frame. Scripts come
    // last so that they find the frame's children in place.
    removeEndedChildren();
    updatePersistingChildren();
    constructFrame();
    m_scriptsPending = true;
    runFrameScripts();
    runPendingScriptsBelow(*this);
}

void MovieClip::advancePlayhead() {
    // A clip made since the last script phase shows its first frame before it moves on.
    if (!m_playing || totalFrames() <= 1 || m_bornInPhase == s_scriptPhases)
        return;
    // Wraps from the last frame to the first: with 10 frames, 9 gives 10 and 10 gives 1.
    m_frame = m_frame % totalFrames() + 1;
    if (m_timeline->stopsAt(m_frame))
        m_playing = false;
    // Building is only flagged here, and scripts below likewise, unlike in showFrame, which does
    // both at once.
    if (!m_timeline->layers.empty() || !m_skipped.empty()) {
        removeEndedChildren();
        updatePersistingChildren();
        s_constructionDue = true;
    }
    m_scriptsPending = true;
    if (!m_frameScripts.empty() || !m_frameActions.empty())
        s_scriptsDue = true;
}

void MovieClip::runFrameScripts() {
    if (!m_scriptsPending)
        return;
    // Cleared before anything runs, so a nested or repeated call for the same frame does nothing.
    // m_shown is set even without scripts, which ends the tracking in noteScriptBeforeFirstShow.
    m_scriptsPending = false;
    m_shown = true;
    if (m_frameScripts.empty() && m_frameActions.empty())
        return;
    // A script may drop the last outside reference to this clip, whose members are still used
    // below.
    auto keepAlive = shared_from_this();
    const int frame = m_frame;
    m_inOwnScript = true;
    if (const auto it = m_frameScripts.find(frame); it != m_frameScripts.end()) {
        const Script script = it->second; // the script may replace itself
        runGuarded(script, *this, frame);
    }
    // Due actions leave the list before the first one runs: each runs once, and an action can add
    // others without disturbing the loop. One added now for this same frame waits until the
    // frame's scripts run again.
    std::vector<FrameAction> due;
    for (auto it = m_frameActions.begin(); it != m_frameActions.end();) {
        if (it->frame == frame) {
            due.push_back(std::move(*it));
            it = m_frameActions.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& action : due)
        runGuarded(action.action, *this, frame);
    m_inOwnScript = false;

    for (int jumps = 0; m_queuedJump; ++jumps) {
        if (jumps == kMaxQueuedJumps) {
            Log::write("Error: \"" + name() + "\" keeps jumping from its own frame scripts; stopped");
            m_queuedJump.reset();
            break;
        }
        // Taken out and cleared before showFrame, whose scripts may queue a jump of their own.
        const auto [target, playAfter] = *m_queuedJump;
        m_queuedJump.reset();
        m_playing = playAfter;
        if (target != m_frame)
            showFrame(target);
    }
}

// The index counts from 0 while frames count from 1, so index 0 is stored under frame 1. An empty
// script removes the one set there. If the current frame's scripts have already run, a new script
// waits until the frame is entered again.
void MovieClip::addFrameScript(int frameIndex, Script script) {
    if (frameIndex < 0 || frameIndex >= totalFrames()) {
        Log::write("Error: frame script for index " + std::to_string(frameIndex) + " is outside \"" + name() +
                   "\"");
        return;
    }
    s_scriptsDue = true;
    noteScriptBeforeFirstShow();
    if (script)
        m_frameScripts[frameIndex + 1] = std::move(script);
    else
        m_frameScripts.erase(frameIndex + 1);
}

// Actions pile up, where a frame script replaces the one before it, and they run after that script
// in the order they were added.
void MovieClip::addFrameAction(int frameIndex, Script action) {
    if (frameIndex < 0 || frameIndex >= totalFrames()) {
        Log::write("Error: frame action for index " + std::to_string(frameIndex) + " is outside \"" + name() +
                   "\"");
        return;
    }
    m_frameActions.push_back({frameIndex + 1, std::move(action)});
    s_scriptsDue = true;
    noteScriptBeforeFirstShow();
}

void MovieClip::addFrameAction(std::string_view label, Script action) {
    if (auto frame = frameFor(label)) {
        m_frameActions.push_back({*frame, std::move(action)});
        s_scriptsDue = true;
        noteScriptBeforeFirstShow();
    }
}

// Lists a clip that has scripts but has not run a frame yet, once at most, for
// runFirstFrameScriptsOffStage. Inside a constructor no shared_ptr owns the clip, so it is not
// listed then and the flag stays clear for a later call.
void MovieClip::noteScriptBeforeFirstShow() {
    if (m_shown || m_waitingForFirstShow)
        return;
    if (auto self = weak_from_this(); !self.expired()) {
        m_waitingForFirstShow = true;
        unshownClips().push_back(std::static_pointer_cast<MovieClip>(self.lock()));
    }
}

std::vector<std::weak_ptr<MovieClip>>& MovieClip::unshownClips() {
    static std::vector<std::weak_ptr<MovieClip>> clips;
    return clips;
}

void MovieClip::runFirstFrameScriptsOffStage() {
    // The list is taken over first, so clips listed by these scripts wait for the next call. Clips
    // that are gone are passed over, and those whose scripts have already run do nothing in
    // runFrameScripts.
    auto clips = std::move(unshownClips());
    unshownClips().clear();
    for (const auto& weak : clips) {
        if (auto clip = weak.lock()) {
            clip->m_waitingForFirstShow = false;
            clip->runFrameScripts();
        }
    }
}

DisplayObject* MovieClip::timelineChild(int layer, int span) const {
    for (const auto& child : children()) {
        const auto& p = child->placement();
        if (p && p->owner == this && !p->detached && p->layer == layer && p->span == span)
            return child.get();
    }
    return nullptr;
}

// Marks the child's span as skipped, so constructFrame does not make the child again while the
// playhead stays in that span.
void MovieClip::forgetTimelineChild(const DisplayObject& child) {
    if (const auto& p = child.placement(); p && p->owner == this)
        m_skipped.insert({p->layer, p->span});
}

void MovieClip::removeEndedChildren() {
    const auto& layers = m_timeline->layers;
    auto spanIndexAt = [&](int layer) {
        int index = -1;
        if (layer >= 0 && layer < int(layers.size()))
            layers[std::size_t(layer)].spanAt(m_frame, &index);
        return index;
    };
    // Drops marks whose span has been left. For a span on frames 1 to 10 the mark holds through
    // frame 10 and goes at 11, so the child is made anew when playback comes round again.
    std::erase_if(m_skipped,
                  [&](const std::pair<int, int>& key) { return spanIndexAt(key.first) != key.second; });

    // Collected first, because removing a child changes the list being walked.
    std::vector<DisplayObject*> ended;
    for (const auto& child : children()) {
        const auto& p = child->placement();
        if (p && p->owner == this && !p->detached && spanIndexAt(p->layer) != p->span)
            ended.push_back(child.get());
    }
    for (DisplayObject* child : ended) {
        if (getChildIndex(child) >= 0)
            removeTimelineChild(*child);
    }
}

// Children whose transform was set by code are left alone, or the timeline would overwrite it.
void MovieClip::updatePersistingChildren() {
    const auto& layers = m_timeline->layers;
    for (const auto& child : children()) {
        const auto& p = child->placement();
        if (!p || p->owner != this || p->detached || child->transformScripted())
            continue;
        if (p->layer < 0 || p->layer >= int(layers.size()))
            continue;
        const auto& spans = layers[std::size_t(p->layer)].spans;
        if (p->span < 0 || p->span >= int(spans.size()))
            continue;
        const Span& span = spans[std::size_t(p->span)];
        // Like the art's placements, only a keyframe or a motion tween moves a child: frames in
        // between leave it as it is.
        if (!span.placesOn(m_frame))
            continue;
        const KeyframeState state = span.stateAt(m_frame);
        child->applyTimelineState(state.matrix, state.alpha, state.color);
    }
}

// Makes a child for each layer's current span unless it exists or is marked as skipped. Spans that
// are refused or fail are marked too, so they are not tried and logged on every frame.
void MovieClip::constructFrame() {
    const auto& layers = m_timeline->layers;
    bool built = false;
    for (int li = 0; li < int(layers.size()); ++li) {
        int si = -1;
        const Span* span = layers[std::size_t(li)].spanAt(m_frame, &si);
        if (!span || timelineChild(li, si) || m_skipped.count({li, si}))
            continue;
        // A new script phase starts the count again from zero and allows one more refusal to be
        // logged.
        if (g_frameBuilding.phase != s_scriptPhases)
            g_frameBuilding = {s_scriptPhases};
        // A clip still being made has no parent yet, so its nesting shows in g_building.depth; for
        // one already placed it shows in its ancestors. A symbol that holds itself, made from
        // code, is refused a further copy once the depth reaches 64.
        if (g_building.depth + ancestorsOf(*this) >= kMaxNesting || g_building.built >= kMaxBuiltInOneGo ||
            g_frameBuilding.built >= kMaxBuiltInOneFrame) {
            if (!g_frameBuilding.refused)
                Log::write("Error: symbol \"" + span->symbol + "\" placed in \"" + name() +
                           "\" is not made: clips nest more than " + std::to_string(kMaxNesting) +
                           " deep, or more than " + std::to_string(kMaxBuiltInOneGo) +
                           " are made at once or " + std::to_string(kMaxBuiltInOneFrame) +
                           " in a frame (is it placed inside itself?)");
            g_frameBuilding.refused = true;
            m_skipped.insert({li, si});
            continue;
        }
        std::shared_ptr<DisplayObject> child = m_library ? makeChild(span->symbol) : nullptr;
        if (!child) {
            if (reportedMissing().insert(span->symbol).second)
                Log::write("Error: symbol \"" + span->symbol + "\" placed in \"" + name() +
                           "\" is not in the library");
            m_skipped.insert({li, si});
            continue;
        }
        child->setName(span->name);
        if (span->cacheAsBitmap)
            child->setCacheAsBitmap(true);
        // A showFrame above 0 holds the child on that frame. For 1 this only stops it, since it is
        // already there.
        if (auto* clip = span->showFrame > 0 ? child->asMovieClip() : nullptr)
            clip->gotoAndStop(span->showFrame);
        // Without this placement timelineChild would not find the child, and the next build would
        // make a second one.
        child->setPlacement(TimelinePlacement{this, li, si, li, false});
        // Taken at the current frame, not the span's first, so a jump into the middle of a tween
        // places the child correctly.
        const KeyframeState state = span->stateAt(m_frame);
        // A placement without opacity or colour leaves what the child's class chose for them.
        const bool plainColour = state.alpha == 1 && state.color.isIdentity();
        child->applyTimelineState(state.matrix, plainColour ? child->alpha() : state.alpha,
                                  plainColour ? child->colorTransform() : state.color);
        insertByDepth(std::move(child), li);
        built = true;
    }
    // Left until every layer is built, since a mask may lie on a later layer than the child it
    // masks.
    if (built)
        applyMasks();
}

// Creating a clip builds its first frame, which can come back here. If this clip makes a child
// that makes one of its own, the depth goes to 1 and then 2, and both counters return to zero when
// the outer child is done. The destructor does this even if create throws. The caller must have
// checked m_library.
std::shared_ptr<DisplayObject> MovieClip::makeChild(const std::string& symbol) const {
    struct Level {
        Level() {
            ++g_building.depth;
            ++g_building.built;
            ++g_frameBuilding.built;
        }
        ~Level() {
            if (--g_building.depth == 0)
                g_building = {};
        }
    } level;
    return m_library->create(symbol);
}

void MovieClip::applyMasks() {
    const auto& layers = m_timeline->layers;
    for (int li = 0; li < int(layers.size()); ++li) {
        const auto& maskedBy = layers[std::size_t(li)].maskedBy;
        if (!maskedBy || *maskedBy < 0 || *maskedBy >= int(layers.size()))
            continue;
        int maskSpan = -1, span = -1;
        layers[std::size_t(*maskedBy)].spanAt(m_frame, &maskSpan);
        layers[std::size_t(li)].spanAt(m_frame, &span);
        DisplayObject* masked = timelineChild(li, span);
        DisplayObject* mask = timelineChild(*maskedBy, maskSpan);
        // With no mask child on this frame, a mask left from before is cleared.
        if (masked)
            masked->setMask(mask ? sharedChild(mask) : nullptr);
    }
}

} // namespace rt
