#pragma once

#include "runtime/core/Bitmap.h"
#include "runtime/core/ColorTransform.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/core/Geometry.h"
#include "runtime/render/cairo/ArtCache.h"
#include "runtime/render/cairo/BitmapSurfaces.h"
#include "runtime/render/cairo/LayerCache.h"
#include "runtime/render/cairo/PainterRegistry.h"

#include <cairo.h>
#include <cstdint>
#include <optional>
#include <vector>

namespace rt::render {

/// Where and how a subtree is drawn.
struct DrawState {
    cairo_t* cr = nullptr;
    Matrix toTarget;      ///< local coordinates of the object being drawn → target pixels
    ColorTransform ct;    ///< alpha and colour, concatenated from the root
    Matrix stageToTarget; ///< stage coordinates → target pixels (masks are placed with it)
    Rectangle clip;       ///< the visible part of the target, in its pixels
    PaintMode mode = PaintMode::Normal;
    /// While drawing into a layer's own picture: an image over its pixels, clipped as `cr` is, so
    /// kept art is blitted without Cairo's set-up (see ArtCache::draw). Null wherever `cr` draws
    /// through anything else (a mask's clip, a group).
    pixman_image_t* direct = nullptr;
};

/// One frame's walk over a display list: draws each object, its masks, filters and layers,
/// using (and filling) the renderer's caches.
class TreePainter {
public:
    struct Settings {
        Caching caching = Caching::On;
        double stageScaleX = 1; ///< stage units → output pixels (filter sizes follow it)
        double stageScaleY = 1;
        std::uint64_t frame = 0;
        const std::vector<const DisplayObject*>* excluded = nullptr;
    };

    TreePainter(ArtCache& art, BitmapSurfaces& bitmaps, LayerCache& layers, Settings settings)
        : m_art(art), m_bitmaps(bitmaps), m_layers(layers), m_settings(settings) {}

    /// Draws `object` (placed by its `transformInParent`) below the parent described by `parent`.
    void draw(const DisplayObject& object, const DrawState& parent);

private:
    bool isExcluded(const DisplayObject& object) const;
    void drawPlaced(const DisplayObject& object, const DrawState& self, const DrawState& parent);
    void drawWithMask(const DisplayObject& object, const DrawState& self, const DrawState& parent);
    void drawUnmasked(const DisplayObject& object, const DrawState& self);
    void drawContent(const DisplayObject& object, const DrawState& self);
    void drawChildren(const DisplayObject& object, const DrawState& self);
    void drawBitmap(const Bitmap& bitmap, const DrawState& self);
    void drawPainted(const DisplayObject& object, const Painter& painter, const DrawState& self);
    void drawMaskTree(const DisplayObject& mask, const DrawState& maskParent);
    bool clipToSimpleMask(const DisplayObject& mask, const DrawState& maskParent);

    void drawLayer(const DisplayObject& object, const DrawState& self);
    void drawFreshLayer(const DisplayObject& object, const DrawState& self);
    void drawCachedLayer(const DisplayObject& object, const DrawState& self);
    void buildLayer(LayerCache::Layer& layer, const DisplayObject& object, const DrawState& self,
                    const Matrix& linear, const Rectangle& view);
    void repaintLayer(LayerCache::Layer& layer, const DisplayObject& object, const DrawState& self,
                      const Matrix& linear, const cairo_region_t& dirty);
    DrawState layerState(const LayerCache::Layer& layer, cairo_t* cr, const DrawState& self,
                         const Matrix& linear) const;
    void composite(cairo_t* cr, cairo_surface_t* surface, double x, double y, const ColorTransform& ct,
                   LayerCache::Layer* layer);

    /// Bounds of what the subtree draws, in the pixels `toTarget` leads to (filters of `object`
    /// itself only when `ownFilters`).
    std::optional<Rectangle> visualBounds(const DisplayObject& object, const Matrix& toTarget,
                                          bool ownFilters);
    std::uint64_t ownSignature(const DisplayObject& object);
    std::uint64_t subtreeSignature(const DisplayObject& object, const Matrix& rootToStageInverse,
                                   bool& selfContained);

    ArtCache& m_art;
    BitmapSurfaces& m_bitmaps;
    LayerCache& m_layers;
    Settings m_settings;
    int m_signatureDepth = 0;
};

} // namespace rt::render
