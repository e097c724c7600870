#pragma once

#include "runtime/core/DisplayObject.h"
#include "runtime/core/Graphics.h"

#include <memory>

namespace rt {

/// A display object that only draws; never a pointer target itself (its parent is).
/// The geometry may be shared with other instances of the same art.
class Shape : public DisplayObject {
public:
    Shape() : m_graphics(std::make_shared<Graphics>()) {}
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
    std::shared_ptr<Graphics> m_graphics;
    std::shared_ptr<const Graphics> m_art;
};

} // namespace rt
