#pragma once

#include "runtime/core/ColorTransform.h"
#include "runtime/core/Geometry.h"
#include "runtime/core/Graphics.h"
#include "runtime/render/cairo/BitmapSurfaces.h"
#include "runtime/render/cairo/CairoHandle.h"

#include <cstdint>
#include <vector>

// Vector drawing of recorded Graphics with Cairo.

namespace rt::render {

/// Normal drawing, or drawing a mask: only coverage counts, every paint opaque.
enum class PaintMode { Normal, Mask };

/// Strokes this thin or thinner (thickness 0 is recorded as 0.5) are hairlines: one pixel wide
/// at any scale.
inline constexpr double kHairlineWidth = 0.5;

/// A Graphics' paths as Cairo paths, built once and drawn under any transform.
struct PreparedArt {
    std::vector<PathPtr> paths; ///< one per element, in the graphics' own coordinates
};

/// Builds the Cairo paths of every element.
PreparedArt prepareArt(const Graphics& graphics);

/// A fingerprint of everything that decides the look: styles, colours, gradients, bitmaps (by
/// serial and version) and commands. Equal fingerprints draw the same.
std::uint64_t artHash(const Graphics& graphics, BitmapSurfaces& bitmaps);

/// Draws the elements, fill then stroke each, with `toTarget` mapping the graphics' coordinates
/// to the target's pixels and the colour transform applied to every colour.
void paintArt(cairo_t* cr, const Graphics& graphics, const PreparedArt& art, const Matrix& toTarget,
              const ColorTransform& ct, PaintMode mode, BitmapSurfaces& bitmaps);

/// The Cairo form of a matrix.
cairo_matrix_t toCairo(const Matrix& m);
/// True when every part is finite and the matrix can be inverted.
bool isDrawable(const Matrix& m);

} // namespace rt::render
