#pragma once

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Sprite.h"

#include <memory>
#include <optional>
#include <string>

namespace rt {

enum class StageScaleMode { ExactFit, NoScale, ShowAll, NoBorder };
enum class StageDisplayState { Normal, FullScreen, FullScreenInteractive };

/// The root of the display list: the design size, the frame rate and the pointer.
///
/// The front end reports the pointer in stage coordinates; the stage finds the topmost
/// object under it and sends the pointer events there (they bubble up to the stage, so
/// stage listeners see every press and release).
class Stage : public DisplayObjectContainer {
public:
    static constexpr double kDesignWidth = 1280;
    static constexpr double kDesignHeight = 768;

    Stage();
    bool isStage() const override { return true; }

    double stageWidth() const { return m_width; }
    double stageHeight() const { return m_height; }
    void setStageSize(double width, double height);
    double frameRate() const { return m_frameRate; }
    void setFrameRate(double fps);
    const std::string& align() const { return m_align; }
    void setAlign(std::string align) { m_align = std::move(align); }
    StageScaleMode scaleMode() const { return m_scaleMode; }
    void setScaleMode(StageScaleMode mode) { m_scaleMode = mode; }
    StageDisplayState displayState() const { return m_displayState; }
    /// The front end follows this (a window goes full-screen).
    void setDisplayState(StageDisplayState state);

    // Pointer input from the front end, in stage coordinates.
    void pointerDown(Point p);
    void pointerMove(Point p);
    void pointerUp(Point p);
    /// The wheel turned `delta` lines (positive up) with the pointer where it is.
    void pointerWheel(int delta);
    /// Sends over and out when what lies under a still pointer changed (run once a frame).
    void recheckPointer();

    Point pointer() const { return m_pointer; }
    bool isPointerDown() const { return m_pointerDown; }
    /// The object pointer events at `p` would go to: the stage itself when nothing else is there.
    InteractiveObject* objectUnder(Point p);
    /// True when the hand cursor should show (button mode under the pointer).
    bool wantsHandCursor() const;
    /// The system pointer is shown (Mouse.show/hide); the front end follows it.
    bool pointerVisible() const { return m_pointerVisible; }
    void setPointerVisible(bool visible) { m_pointerVisible = visible; }

    /// Dragging, started by `Sprite::startDrag`. One object at a time.
    void beginDrag(Sprite& sprite, DragAnchor anchor, std::optional<Rectangle> bounds);
    void endDrag(const Sprite& sprite);
    Sprite* dragged() const;

private:
    struct Drag {
        std::weak_ptr<EventDispatcher> sprite;
        Point offset; ///< pointer minus position, in the parent's space
        std::optional<Rectangle> bounds;
    };

    void moveDragged();
    void updateOver(InteractiveObject* now);
    void dispatchPointer(const char* type, InteractiveObject* target, InteractiveObject* related = nullptr);

    double m_width = kDesignWidth;
    double m_height = kDesignHeight;
    double m_frameRate = 24;
    std::string m_align;
    StageScaleMode m_scaleMode = StageScaleMode::ExactFit;
    StageDisplayState m_displayState = StageDisplayState::Normal;
    Point m_pointer;
    bool m_pointerDown = false;
    bool m_pointerVisible = true;
    std::weak_ptr<EventDispatcher> m_downTarget;
    std::weak_ptr<EventDispatcher> m_overTarget;
    std::optional<Drag> m_drag;
    /// What the last re-check saw: nothing to do while neither the display list nor the pointer changed.
    std::uint64_t m_checkedEpoch = ~0ULL;
    Point m_checkedPointer;
};

} // namespace rt
