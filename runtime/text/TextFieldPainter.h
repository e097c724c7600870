#pragma once

#include "runtime/text/TextField.h"

#include <cairo.h>

namespace rt::text {

/// Draws a text field at the origin of `cr`'s user space: the background, the text scrolled to
/// `scrollV` inside the 2 px gutter, then the border, all clipped to the field's box. The caller
/// has already applied the field's transform, opacity and colour effects. Leaves `cr` as it was.
void paintTextField(cairo_t* cr, const TextField& field);

/// Makes the renderer draw every text field with `paintTextField`.
void registerTextFieldPainter();

} // namespace rt::text
