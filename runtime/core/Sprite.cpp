/*
 * Hands dragging over to the stage the sprite is on, which does the tracking.
 */
#include "runtime/core/Sprite.h"

#include "runtime/core/Log.h"
#include "runtime/core/Stage.h"

namespace rt {

void Sprite::startDrag(DragAnchor anchor, std::optional<Rectangle> bounds) {
    Stage* s = stage();
    if (!s) {
        Log::write("Error: startDrag on \"" + name() + "\", which is not on the stage");
        return;
    }
    s->beginDrag(*this, anchor, bounds);
}

void Sprite::stopDrag() {
    // Does nothing off the stage; another sprite's drag is left running.
    if (Stage* s = stage())
        s->endDrag(*this);
}

} // namespace rt
