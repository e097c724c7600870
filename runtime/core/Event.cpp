/*
 * Views an event's dispatchers as display objects and converts its stage point to the current
 * target's coordinates.
 */
#include "runtime/core/Event.h"

#include "runtime/core/DisplayObject.h"

namespace rt {

DisplayObject* Event::targetObject() const {
    return dynamic_cast<DisplayObject*>(m_target);
}
DisplayObject* Event::currentTargetObject() const {
    return dynamic_cast<DisplayObject*>(m_currentTarget);
}

// Computed on each call, so it follows the current target; without a display object there, the
// stage value is returned.
double MouseEvent::localX() const {
    const DisplayObject* o = currentTargetObject();
    return o ? o->globalToLocal(m_stage).x : m_stage.x;
}

double MouseEvent::localY() const {
    const DisplayObject* o = currentTargetObject();
    return o ? o->globalToLocal(m_stage).y : m_stage.y;
}

} // namespace rt
