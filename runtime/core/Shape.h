#pragma once

#include "runtime/core/DisplayObject.h"
#include "runtime/core/Graphics.h"

#include <memory>

namespace rt {

/// A display object that only draws; never a pointer target itself (its parent is).
/// The geometry may be shared with other instances of the same art.
class Shape : public DisplayObject, private GraphicsOwner {
public:
    Shape() : m_graphics(std::make_shared<Graphics>()) { m_graphics->setOwner(this); }
    ~Shape() override;
    /// Shows shared art, which nobody may change afterwards (`graphics()` edits a copy).
    explicit Shape(std::shared_ptr<const Graphics> art) : m_art(std::move(art)) {}

    /// The drawing to record into; art shared with other shapes is copied first.
    Graphics& graphics();
    /// What is drawn.
    const Graphics& drawing() const { return m_graphics ? *m_graphics : *m_art; }
    const Graphics* vectorDrawing() const override { return &drawing(); }

public:
    bool hitTestContent(Point p) const override { return drawing().hitTest(p); }

protected:
    std::optional<Rectangle> contentBounds() const override { return drawing().bounds(); }

private:
    void graphicsChanged() override { invalidate(); }

    std::shared_ptr<Graphics> m_graphics;
    std::shared_ptr<const Graphics> m_art;
};

} // namespace rt
