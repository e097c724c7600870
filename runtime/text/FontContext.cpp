#include "runtime/text/FontContext.h"

#include <algorithm>
#include <cmath>
#include <pango/pangocairo.h>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig links its patterns by encoded offsets instead of pointers, so the leak checker
// cannot see that pango's font caches still hold them. Weak: a program may give its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" __attribute__((weak)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace rt::text {

FontContext& FontContext::instance() {
    // Never destroyed: fontconfig's caches stay reachable until the process ends, and no layout
    // can outlive its context during static destruction.
    static FontContext* context = new FontContext;
    return *context;
}

FontContext::FontContext() : m_fontMap(pango_cairo_font_map_new()) {
    m_context = pango_font_map_create_context(m_fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(m_context, FALSE);
}

std::string FontContext::familyFor(const std::string& font) {
    if (font.empty() || font == "_sans")
        return "sans-serif";
    if (font == "_serif")
        return "serif";
    if (font == "_typewriter")
        return "monospace";
    return font;
}

double FontContext::clampedSize(double size) {
    if (!std::isfinite(size))
        return 12;
    return std::clamp(size, 1.0, 1000.0);
}

PangoFontDescription* FontContext::describe(const TextFormat& format) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, familyFor(format.font.value_or("")).c_str());
    pango_font_description_set_absolute_size(description,
                                             clampedSize(format.size.value_or(12)) * PANGO_SCALE);
    pango_font_description_set_weight(description,
                                      format.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description,
                                     format.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

} // namespace rt::text
