#pragma once

#include "runtime/render/cairo/CairoHandle.h"

#include <string>

namespace rt::sdl {

/// The window's icon, drawn from an SVG file of the art's kind (its drawing in its own
/// coordinates, `width` × `height` on the root element, 256 × 256 when they are missing).
class WindowIcon {
public:
    static constexpr int kSize = 128;

    /// The icon drawn at `size` × `size` pixels as an ARGB32 image surface; null, with a log line,
    /// when the file cannot be read or drawn.
    static render::SurfacePtr draw(const std::string& svgPath, int size = kSize);
};

} // namespace rt::sdl
