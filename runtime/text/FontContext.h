#pragma once

#include "runtime/text/TextFormat.h"

#include <pango/pango.h>
#include <string>

namespace rt::text {

/// The one Pango context every text field lays out with: our own cairo font map (fontconfig
/// fallback, so every script finds a face), metrics without hinting so that measures do not
/// depend on the scale a field is drawn at. Runtime thread only.
class FontContext {
public:
    static FontContext& instance();

    PangoContext* context() const { return m_context; }

    /// The Pango family list for a format's font name: generic names mapped ("_sans" to
    /// "sans-serif", "_serif" to "serif", "_typewriter" to "monospace"), an empty name to sans-serif.
    static std::string familyFor(const std::string& font);
    /// A new description for a complete format (the caller frees it).
    static PangoFontDescription* describe(const TextFormat& format);
    /// A font size clamped to what the layout accepts (1 to 1000 px).
    static double clampedSize(double size);

private:
    FontContext();
    ~FontContext() = delete;
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;

    PangoFontMap* m_fontMap = nullptr;
    PangoContext* m_context = nullptr;
};

} // namespace rt::text
