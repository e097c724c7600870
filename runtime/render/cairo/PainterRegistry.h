#pragma once

#include "runtime/core/DisplayObject.h"

#include <cairo.h>
#include <functional>
#include <typeindex>
#include <typeinfo>

// Painters draw the content of display object classes the renderer does not know (text fields
// drawn with Pango, for example).
//
// How the renderer calls a painter, for every visible object whose dynamic type (`typeid`) has
// one:
//  - after the object's own built-in content (a Sprite's graphics) and before its children;
//  - with the Cairo matrix set to the object's full transform, so the painter draws in the
//    object's local coordinates (stage scaling, parents and 3D placement included); the state is
//    saved before and restored after, so the painter may change anything;
//  - the object's alpha and colour transform (concatenated down the tree) are applied around the
//    painter: alpha through a group, other colour changes through a per-pixel pass over the
//    object's bounds (`localBounds()`, so a painted class should report its content bounds);
//  - when the object serves as a mask, only what the painter covers counts (its colours do not).
// The renderer's caches see a painted object change through its `version()`: a painted class must
// bump it (`invalidate()`) whenever its drawing changes. Register painters at start-up, before
// drawing; registering again for the same type replaces the painter.

namespace rt::render {

using Painter = std::function<void(cairo_t*, const DisplayObject&)>;

/// Sets the painter for objects whose dynamic type is `type` (an empty painter removes it).
void registerPainter(std::type_index type, Painter painter);

/// The typed form: `registerPainter<TextField>([](cairo_t* cr, const TextField& t) { ... })`.
template <class T>
void registerPainter(std::function<void(cairo_t*, const T&)> painter) {
    if (!painter) {
        registerPainter(std::type_index(typeid(T)), Painter{});
        return;
    }
    registerPainter(
        std::type_index(typeid(T)),
        [p = std::move(painter)](cairo_t* cr, const DisplayObject& o) { p(cr, static_cast<const T&>(o)); });
}

/// The painter for the object's dynamic type, or null.
const Painter* findPainter(const DisplayObject& object);

} // namespace rt::render
