/*
 * Paints a text field with cairo from back to front: background, text, border. The outer save and
 * restore confine the clip to this field, and the registered lambda passes each `TextField` to the
 * same function.
 */
#include "runtime/text/TextFieldPainter.h"

#include "runtime/render/cairo/PainterRegistry.h"
#include "runtime/text/TextLayout.h"

namespace rt::text {

namespace {

// Splits 0xRRGGBB into cairo's 0 to 1 channels: 0xFF8000 gives 1, about 0.5, and 0.
void setSource(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

} // namespace

void paintTextField(cairo_t* cr, const TextField& field) {
    const double width = field.boxWidth(), height = field.boxHeight();
    if (width <= 0 || height <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    if (field.background()) {
        setSource(cr, field.backgroundColor());
        cairo_paint(cr);
    }

    const TextLayout& layout = field.layout();
    const double gutter = TextLayout::kGutter;
    // Keeps the gutter offset to the text; the border below needs the box's own origin.
    cairo_save(cr);
    cairo_translate(cr, gutter, gutter);
    // Runs carry their own colours; black is only what Pango falls back to.
    cairo_set_source_rgb(cr, 0, 0, 0);
    layout.draw(cr, width, field.scrollTop(), height - gutter);
    cairo_restore(cr);

    if (field.border()) {
        setSource(cr, field.borderColor());
        cairo_set_line_width(cr, 1);
        // A stroke is centred on its path, so the half-pixel inset keeps the whole line inside the
        // clip.
        cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void registerTextFieldPainter() {
    render::registerPainter<TextField>(
        [](cairo_t* cr, const TextField& field) { paintTextField(cr, field); });
}

} // namespace rt::text
