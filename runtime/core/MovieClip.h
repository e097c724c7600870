#pragma once

#include "runtime/core/Sprite.h"
#include "runtime/core/Timeline.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

class Library;

/// A sprite with a timeline of frames (numbered from 1) that can play, stop and jump.
///
/// Timeline children live as long as their span: the same instance across the frames of its
/// span, removed when the playhead leaves it. Children added by code, and timeline children
/// that code re-parented or re-ordered, are never touched by the timeline.
class MovieClip : public Sprite {
public:
    using Script = std::function<void()>;

    MovieClip();
    ~MovieClip() override;
    MovieClip* asMovieClip() override { return this; }

    /// Gives the clip its frames and builds frame 1 (then runs `onConstructed`). The library
    /// makes the children's symbols.
    void setTimeline(std::shared_ptr<const Timeline> timeline, std::shared_ptr<const Library> library);
    const Timeline& timeline() const { return *m_timeline; }

    /// The library class name the clip was made as: the symbol's linked class, or the symbol's
    /// own name when it has none; empty for clips made by code.
    const std::string& className() const { return m_className; }
    void setClassName(std::string name) { m_className = std::move(name); }

    int currentFrame() const { return m_frame; }
    int totalFrames() const { return m_timeline->totalFrames; }
    /// The label of the current frame or of the nearest labelled frame before it; empty when none.
    std::string currentLabel() const;
    /// The label on the current frame itself; empty when none.
    std::string currentFrameLabel() const;
    const std::vector<FrameLabel>& currentLabels() const { return m_timeline->labels; }
    bool isPlaying() const { return m_playing; }

    void play();
    void stop();
    /// Jumps at once: the frame's children exist and its scripts have run when these return.
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    void nextFrame();
    void prevFrame();

    /// The clip's own script for the frame at 0-based `frameIndex`; one per frame (a new one replaces it).
    void addFrameScript(int frameIndex, Script script);
    /// Runs once, the first time the frame at 0-based `frameIndex` is shown after this call.
    void addFrameAction(int frameIndex, Script action);
    /// The same for the frame carrying `label`; an unknown label is logged and ignored.
    void addFrameAction(std::string_view label, Script action);

    // The frame cycle's steps, called by the runtime for every clip on the stage.
    /// Moves a playing clip's playhead one frame (looping) and removes children whose span ended.
    void advancePlayhead();
    /// Builds the children the current frame places but that do not exist yet.
    void constructFrame();
    /// Runs the current frame's scripts when the frame changed since they last ran.
    void runFrameScripts();
    bool hasPendingScripts() const { return m_scriptsPending; }
    /// Whether any clip may have children to build or scripts to run this frame; reading clears it.
    /// Lets the frame cycle skip walking the display list when no clip has work.
    static bool takeConstructionDue() { return std::exchange(s_constructionDue, false); }
    static bool takeScriptsDue() { return std::exchange(s_scriptsDue, false); }
    /// Something joined the stage: its clips may have work the frame cycle has not seen.
    static void markWorkDue() { s_constructionDue = s_scriptsDue = true; }
    /// The frame cycle counts its script phases; a clip made since the last one shows its first
    /// frame before its playhead moves.
    static void scriptPhaseDone() { ++s_scriptPhases; }

    /// A clip runs the scripts of its first frame at the first script phase after it is made,
    /// on the stage or not; this runs them for the clips that are not on the stage.
    static void runFirstFrameScriptsOffStage();

    /// Code removed a child the timeline placed: it stays away until its span starts again.
    void forgetTimelineChild(const DisplayObject& child);

protected:
    /// Runs once, after the children of frame 1 exist (for linked classes).
    virtual void onConstructed() {}

private:
    struct FrameAction {
        int frame = 1;
        Script action;
    };

    std::optional<int> frameFor(std::string_view label) const;
    void jumpTo(int frame, bool playAfter);
    void showFrame(int frame);
    void removeEndedChildren();
    void updatePersistingChildren();
    void applyMasks();
    /// Makes a timeline child from the library, counting how deep and how many are being made.
    std::shared_ptr<DisplayObject> makeChild(const std::string& symbol) const;
    DisplayObject* timelineChild(int layer, int span) const;
    void noteScriptBeforeFirstShow();
    static std::vector<std::weak_ptr<MovieClip>>& unshownClips();

    std::shared_ptr<const Timeline> m_timeline;
    std::shared_ptr<const Library> m_library;
    std::string m_className;
    int m_frame = 1;
    bool m_playing = true;
    bool m_scriptsPending = true;
    bool m_inOwnScript = false;
    bool m_shown = false; ///< the scripts of some frame have had their turn
    bool m_waitingForFirstShow = false;
    std::uint64_t m_bornInPhase = s_scriptPhases;     ///< the script phase count when the clip was made
    std::optional<std::pair<int, bool>> m_queuedJump; ///< frame and play-after, from the clip's own script
    std::map<int, Script> m_frameScripts;             ///< by 1-based frame
    std::vector<FrameAction> m_frameActions;
    /// (layer, span) pairs not to build while their span lasts: code removed them, or the symbol is missing.
    std::set<std::pair<int, int>> m_skipped;

    static inline std::uint64_t s_scriptPhases = 0;
    static inline bool s_constructionDue = true;
    static inline bool s_scriptsDue = true;
};

} // namespace rt
