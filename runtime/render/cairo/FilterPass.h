#pragma once

#include "runtime/core/Filters.h"

#include <cairo.h>

namespace rt::render {

/// How far, in pixels of the picture, filters can spread the drawing beyond its bounds.
struct FilterMargin {
    double x = 0;
    double y = 0;
};

/// The spread of the whole list. `scaleX` and `scaleY` turn stage units (blur sizes, distances)
/// into pixels of the picture.
FilterMargin filterMargin(const FilterList& filters, double scaleX, double scaleY);

/// Runs the filters, in order, over an ARGB32 image surface that holds one object's drawing
/// with room for the margin around it. Blur sizes are box widths in stage units; `quality` is
/// the number of box passes.
void applyFilters(cairo_surface_t* image, const FilterList& filters, double scaleX, double scaleY);

} // namespace rt::render
