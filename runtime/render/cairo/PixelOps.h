#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/ColorTransform.h"
#include "runtime/core/Filters.h"
#include "runtime/render/cairo/CairoHandle.h"

#include <cstdint>
#include <memory>
#include <optional>

// Pixel work on Cairo ARGB32 image surfaces (premultiplied alpha, native-endian 0xAARRGGBB words)
// and the conversions to and from BitmapData (0xAARRGGBB, not premultiplied).

namespace rt::render {

/// 0xAARRGGBB straight alpha → premultiplied.
std::uint32_t premultiply(std::uint32_t argb);
/// Premultiplied → 0xAARRGGBB straight alpha (colour 0 where alpha is 0).
std::uint32_t unpremultiply(std::uint32_t premultiplied);

/// The opacity of a transform that only fades (colours untouched, no alpha offset, alpha not
/// raised), at least 0; nothing when it does more.
std::optional<double> plainFade(const ColorTransform& ct);

/// A new ARGB32 image surface of `width` × `height`, cleared; null (and a log line) when the size is refused.
SurfacePtr createImageSurface(int width, int height);
/// An image over the pixels of an ARGB32 image surface, for drawing into it with pixman.
PixmanImagePtr pixmanImageOf(cairo_surface_t* surface);
/// The picture as a premultiplied ARGB32 surface.
SurfacePtr surfaceFromBitmap(const BitmapData& bitmap);
/// Writes the surface's pixels (un-premultiplied) into `out`, which must have the surface's size.
void copySurfaceToBitmap(cairo_surface_t* image, BitmapData& out);
/// A new BitmapData with the surface's pixels.
std::shared_ptr<BitmapData> bitmapFromSurface(cairo_surface_t* image, bool transparent = true);
/// A copy of an image surface.
SurfacePtr copyImageSurface(cairo_surface_t* image);

/// Applies the colour transform to every pixel, as it applies to straight-alpha colours.
void applyColorTransform(cairo_surface_t* image, const ColorTransform& ct);
/// Applies the 4 × 5 colour matrix to every pixel (straight-alpha colours, offsets in 0..255).
void applyColorMatrix(cairo_surface_t* image, const ColorMatrixFilter& filter);

} // namespace rt::render
