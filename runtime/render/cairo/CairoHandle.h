/*
 * Unique pointers own the drawing library's C objects here, so each object is released exactly
 * once, by the destroy function written into its pointer's type.
 */
#pragma once

#include <cairo.h>
#include <memory>
#include <pixman.h>

namespace rt::render {

/// Releases a Cairo (or pixman) object with its own destroy function (for `std::unique_ptr`).
template <auto Destroy>
struct CairoDeleter {
    template <class T>
    void operator()(T* object) const {
        // `std::unique_ptr` skips its deleter when it is empty, so this test only matters to
        // direct calls.
        if (object)
            Destroy(object);
    }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter<&cairo_surface_destroy>>;
using ContextPtr = std::unique_ptr<cairo_t, CairoDeleter<&cairo_destroy>>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoDeleter<&cairo_pattern_destroy>>;
using PathPtr = std::unique_ptr<cairo_path_t, CairoDeleter<&cairo_path_destroy>>;
using RegionPtr = std::unique_ptr<cairo_region_t, CairoDeleter<&cairo_region_destroy>>;
using PixmanImagePtr = std::unique_ptr<pixman_image_t, CairoDeleter<&pixman_image_unref>>;

} // namespace rt::render
