#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/ColorTransform.h"
#include "runtime/render/cairo/CairoHandle.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rt::render {

/// BitmapData pictures turned into Cairo surfaces, kept while the picture lives and its
/// version stays the same (pixels written through `data()` need `BitmapData::touch()`).
class BitmapSurfaces {
public:
    /// A number naming this picture for as long as it lives; never given to another picture.
    std::uint64_t serial(const std::shared_ptr<BitmapData>& data);
    /// The picture as a premultiplied ARGB32 surface, with `ct` applied per pixel when it is not
    /// the identity; null when it cannot be made. Valid until `endFrame`.
    cairo_surface_t* surface(const std::shared_ptr<BitmapData>& data, const ColorTransform& ct = {});
    /// Forgets pictures that are gone, and surfaces not drawn for a while (the serials stay).
    void endFrame(std::uint64_t frame);
    void clear() { m_entries.clear(); }

private:
    struct Variant {
        ColorTransform ct;
        SurfacePtr surface;
        std::uint64_t lastUsed = 0;
    };
    struct Entry {
        std::weak_ptr<BitmapData> data;
        std::uint64_t serial = 0;
        std::uint64_t version = 0;
        SurfacePtr plain;
        std::uint64_t plainUsed = 0;
        std::vector<Variant> variants;
    };

    Entry& entryFor(const std::shared_ptr<BitmapData>& data);

    std::unordered_map<const BitmapData*, Entry> m_entries;
    std::uint64_t m_nextSerial = 1;
    std::uint64_t m_frame = 0;
};

} // namespace rt::render
