/*
 * Paints an SVG file into a square Cairo surface for the window's icon. The file is read twice: by
 * the SVG loader for its shapes, and by pugixml for the declared size that sets the scale.
 */
#include "runtime/platform/sdl/WindowIcon.h"

#include "runtime/assets/SvgLoader.h"
#include "runtime/core/Log.h"
#include "runtime/render/cairo/ArtPainter.h"
#include "runtime/render/cairo/BitmapSurfaces.h"
#include "runtime/render/cairo/PixelOps.h"

#include <pugixml.hpp>

namespace rt::sdl {

namespace {

constexpr double kDefaultArtSize = 256;

/// The root element's width and height, when both are plain positive numbers.
std::pair<double, double> artSize(const std::string& path) {
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
        return {kDefaultArtSize, kDefaultArtSize};
    // A missing root or attribute is no error in pugixml: it reads as the 0 given here, which
    // leads to the default size below.
    const pugi::xml_node svg = document.child("svg");
    const double width = svg.attribute("width").as_double(0);
    const double height = svg.attribute("height").as_double(0);
    if (width > 0 && height > 0)
        return {width, height};
    return {kDefaultArtSize, kDefaultArtSize};
}

} // namespace

// Null, with a log line, when the art cannot be read; warnings are logged but do not stop the
// drawing.
render::SurfacePtr WindowIcon::draw(const std::string& svgPath, int size) {
    const assets::SvgResult art = assets::SvgLoader::loadFile(svgPath);
    if (!art.graphics) {
        Log::write("[window] the icon cannot be read: " + art.error);
        return nullptr;
    }
    for (const auto& warning : art.warnings)
        Log::write("[window] icon: " + warning);
    render::SurfacePtr surface = render::createImageSurface(size, size);
    if (!surface)
        return nullptr;
    const auto [width, height] = artSize(svgPath);
    render::ContextPtr cr(cairo_create(surface.get()));
    render::BitmapSurfaces bitmaps;
    const render::PreparedArt prepared = render::prepareArt(*art.graphics);
    // Each axis has its own scale, so the art fills the square even if it is not square itself: at
    // size 64, art of 128 x 256 is scaled by 0.5 across and 0.25 down.
    render::paintArt(cr.get(), *art.graphics, prepared, Matrix::scaling(size / width, size / height), {},
                     render::PaintMode::Normal, bitmaps);
    cairo_surface_flush(surface.get());
    return surface;
}

} // namespace rt::sdl
