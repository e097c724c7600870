#pragma once

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Graphics.h"

#include <optional>

namespace rt {

/// How a dragged object follows the pointer.
enum class DragAnchor { KeepOffset, LockCentre };

/// A container with its own drawing, button mode and dragging.
class Sprite : public DisplayObjectContainer, private GraphicsOwner {
public:
    Sprite() { m_graphics.setOwner(this); }

    Graphics& graphics() {
        invalidate();
        return m_graphics;
    }
    const Graphics& drawing() const { return m_graphics; }
    const Graphics* vectorDrawing() const override { return &m_graphics; }

    /// Button mode shows the hand cursor over the sprite (when the hand cursor is on, its default).
    bool buttonMode() const { return m_buttonMode; }
    void setButtonMode(bool v) { m_buttonMode = v; }
    bool useHandCursor() const { return m_useHandCursor; }
    void setUseHandCursor(bool v) { m_useHandCursor = v; }

    /// Follows the pointer until `stopDrag` or another drag starts. Bounds are in the parent's space.
    void startDrag(DragAnchor anchor = DragAnchor::KeepOffset,
                   std::optional<Rectangle> bounds = std::nullopt);
    void stopDrag();

public:
    bool hitTestContent(Point p) const override { return m_graphics.hitTest(p); }

protected:
    std::optional<Rectangle> contentBounds() const override { return m_graphics.bounds(); }

private:
    void graphicsChanged() override { invalidate(); }

    Graphics m_graphics;
    bool m_buttonMode = false;
    bool m_useHandCursor = true;
};

} // namespace rt
