#pragma once

#include "runtime/core/ColorTransform.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/core/Geometry.h"
#include "runtime/render/cairo/CairoHandle.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rt::render {

/// A whole-pixel rectangle.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    Rectangle toRectangle() const { return {double(x), double(y), double(width), double(height)}; }
    /// The smallest whole-pixel rectangle around `r`.
    static PixelRect around(const Rectangle& r);
    PixelRect intersected(const PixelRect& o) const;
    bool contains(const PixelRect& o) const {
        return o.isEmpty() ||
               (o.x >= x && o.y >= y && o.x + o.width <= x + width && o.y + o.height <= y + height);
    }
};

/// The kept pictures of objects drawn as one layer (`cacheAsBitmap`, filters).
///
/// A layer is drawn relative to its root's whole-pixel origin and remembers, per child of the
/// root, a fingerprint of the child's subtree and its bounds, so a change redraws only the
/// region it touches.
class LayerCache {
public:
    struct Child {
        const DisplayObject* object = nullptr;
        std::uint64_t signature = 0;
        std::optional<Rectangle> bounds; ///< relative to the root's origin pixel; none: draws nothing
        std::uint64_t treeVersion = 0;   ///< the child's tree version when `signature` was taken
        /// Nothing outside the child's subtree decides its look (no masks, 3D or pictures), so an
        /// unchanged tree version means an unchanged signature.
        bool selfContained = false;
    };
    struct Layer {
        std::weak_ptr<const EventDispatcher> owner;
        bool built = false;
        bool filtered = false;
        std::uint64_t linear = 0; ///< the root's scale, rotation and skew on the target
        std::uint64_t own = 0;    ///< the root's own content and filters
        std::uint64_t full = 0;   ///< everything (filtered layers are redrawn whole)
        std::vector<Child> children;
        std::optional<Rectangle> content; ///< what the layer can show, relative to the origin pixel
        PixelRect covered;                ///< the part kept in `surface`, relative to the origin pixel
        SurfacePtr surface;
        ColorTransform tintCt;
        SurfacePtr tinted; ///< `surface` with `tintCt` applied, made when first needed
        std::uint64_t lastUsed = 0;
    };

    /// The layer of this object (a fresh one when the object is new or its address was reused).
    Layer& layerFor(const DisplayObject& object, std::uint64_t frame);
    /// Drops layers whose object is gone or that were not drawn for a while.
    void endFrame(std::uint64_t frame);
    void clear() { m_layers.clear(); }
    std::size_t bytes() const;

private:
    std::unordered_map<const DisplayObject*, Layer> m_layers;
};

} // namespace rt::render
