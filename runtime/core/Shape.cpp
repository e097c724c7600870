#include "runtime/core/Shape.h"

namespace rt {

Graphics& Shape::graphics() {
    if (!m_graphics) {
        // Shared art is never changed in place: this shape gets its own copy.
        m_graphics = std::make_shared<Graphics>(*m_art);
        m_art.reset();
    }
    invalidate();
    return *m_graphics;
}

} // namespace rt
