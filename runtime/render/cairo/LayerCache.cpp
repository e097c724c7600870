/*
 * Layers are kept by object address and checked against the object's ownership, so a new object at
 * an old address does not inherit a stale picture. `layerFor` finds or resets a layer and stamps
 * it with the frame, and `endFrame` uses that stamp to drop the ones left unused. The rectangle
 * helpers work in whole pixels.
 */
#include "runtime/render/cairo/LayerCache.h"

#include <algorithm>
#include <cmath>

namespace rt::render {

namespace {
constexpr std::uint64_t kKeepLayerFrames = 48;

/// True when both weak pointers name the same object (or both name nothing).
bool sameOwner(const std::weak_ptr<const EventDispatcher>& a, const std::weak_ptr<const EventDispatcher>& b) {
    // This compares control blocks, so it works on expired pointers too. A stored weak pointer
    // keeps its block allocated, so a later object cannot get the same one.
    return !a.owner_before(b) && !b.owner_before(a);
}
} // namespace

PixelRect PixelRect::around(const Rectangle& r) {
    // Edges round outward, also below zero: left -0.5 and right 2.2 give x = -1 and width 4.
    const int x0 = int(std::floor(r.left())), y0 = int(std::floor(r.top()));
    const int x1 = int(std::ceil(r.right())), y1 = int(std::ceil(r.bottom()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect PixelRect::intersected(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    // Rectangles that do not meet give a size of zero instead of a negative one.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

LayerCache::Layer& LayerCache::layerFor(const DisplayObject& object, std::uint64_t frame) {
    // The reference survives later insertions into the map, but not the removal of this layer by
    // `endFrame` or `clear`.
    Layer& layer = m_layers[&object];
    const std::weak_ptr<const EventDispatcher> owner = object.weak_from_this();
    if (!sameOwner(layer.owner, owner)) {
        layer = Layer{};
        layer.owner = owner;
    }
    layer.lastUsed = frame;
    return layer;
}

void LayerCache::endFrame(std::uint64_t frame) {
    std::erase_if(m_layers, [&](const auto& kv) {
        const Layer& l = kv.second;
        // Objects not held by a shared pointer have no owner to watch; they go by age only.
        const bool ownerGone = !sameOwner(l.owner, {}) && l.owner.expired();
        // Adding to `lastUsed` avoids the unsigned wrap that subtracting from a small `frame`
        // would cause. A layer last used in frame 100 stays through 148 and goes at 149.
        return ownerGone || l.lastUsed + kKeepLayerFrames < frame;
    });
}

std::size_t LayerCache::bytes() const {
    std::size_t total = 0;
    for (const auto& [object, layer] : m_layers) {
        for (cairo_surface_t* s : {layer.surface.get(), layer.tinted.get()}) {
            if (s)
                total += std::size_t(cairo_image_surface_get_stride(s)) *
                         std::size_t(cairo_image_surface_get_height(s));
        }
    }
    return total;
}

} // namespace rt::render
