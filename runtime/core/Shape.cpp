#include "runtime/core/Shape.h"

namespace rt {

Shape::~Shape() {
    if (m_graphics)
        m_graphics->setOwner(nullptr);
}

Graphics& Shape::graphics() {
    if (!m_graphics) {
        // Shared art is never changed in place: this shape gets its own copy.
        m_graphics = std::make_shared<Graphics>(*m_art);
        m_graphics->setOwner(this);
        m_art.reset();
    }
    invalidate();
    return *m_graphics;
}

} // namespace rt
