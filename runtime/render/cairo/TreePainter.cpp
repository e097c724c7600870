/*
 * Walks the display tree and paints it with Cairo, deriving a DrawState (matrix, colour, clip,
 * paint mode) for each object from its parent's. draw decides whether an object shows, drawPlaced
 * splits off masked objects, and drawUnmasked paints directly or through a layer, an offscreen
 * picture composited with the object's colour. A cached layer compares fingerprints of its content
 * with those it was drawn from, then reuses, partly repaints or rebuilds its picture. Masks run
 * through the same content painters in Mask mode, where draw leaves alpha and colour out.
 */
#include "runtime/render/cairo/TreePainter.h"

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/render/cairo/FilterPass.h"
#include "runtime/render/cairo/Hasher.h"
#include "runtime/render/cairo/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <variant>

namespace rt::render {

namespace {

constexpr double kBoundsMargin = 2;    ///< antialiasing and hairlines reach this far beyond the bounds
constexpr double kLayerSlack = 128;    ///< a layer keeps this much beyond the visible part
constexpr double kRepaintShare = 0.85; ///< a layer change touching more than this share is redrawn whole
/// Changed areas filling at least this share of the box around them are repainted as that box:
/// every box of a ragged region splits the pictures drawn across it into more, smaller copies.
constexpr double kWholeBoxShare = 0.5;
// Bounds the recursion of subtreeSignature, which returns 0 for a subtree beyond this depth.
constexpr int kMaxSignatureDepth = 512;

// Counts one level of recursion for as long as it lives, so the counter drops again on whichever
// path the function returns. A copy would lower it twice, hence no copying.
struct DepthGuard {
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    int& m_depth;
};

// Rectangles that merely touch give nothing, not an empty rectangle: spans 0..10 and 10..20 make
// x0 and x1 both 10.
std::optional<Rectangle> intersect(const Rectangle& a, const Rectangle& b) {
    const double x0 = std::max(a.left(), b.left()), y0 = std::max(a.top(), b.top());
    const double x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return Rectangle{x0, y0, x1 - x0, y1 - y0};
}

// The margin goes on both sides, so it counts twice in the size: x 50 and width 100 with a margin
// of 6 become x 44 and width 112.
Rectangle inflate(const Rectangle& r, const FilterMargin& m) {
    return {r.x - m.x, r.y - m.y, r.width + 2 * m.x, r.height + 2 * m.y};
}

// Lets a box be summed up from nothing: an absent `r` changes nothing, and the first present one
// becomes the box.
void unite(std::optional<Rectangle>& into, const std::optional<Rectangle>& r) {
    if (r)
        into = into ? into->united(*r) : *r;
}

void hashMatrix(Hasher& h, const Matrix& m) {
    h.add(m.a).add(m.b).add(m.c).add(m.d).add(m.tx).add(m.ty);
}

void hashFilters(Hasher& h, const FilterList& filters) {
    for (const Filter& filter : filters) {
        // The kind of filter goes in first, so two kinds whose numbers happen to agree still hash
        // differently.
        h.add(std::uint64_t(filter.index()));
        std::visit(
            [&](const auto& f) {
                using T = std::decay_t<decltype(f)>;
                if constexpr (std::is_same_v<T, ColorMatrixFilter>) {
                    for (double v : f.matrix)
                        h.add(v);
                } else if constexpr (std::is_same_v<T, GlowFilter>) {
                    h.add(f.color).add(f.alpha).add(f.blurX).add(f.blurY).add(f.strength).add(f.quality);
                    h.add(f.inner).add(f.knockout);
                } else if constexpr (std::is_same_v<T, BlurFilter>) {
                    h.add(f.blurX).add(f.blurY).add(f.quality);
                } else {
                    h.add(f.distance).add(f.angle).add(f.color).add(f.alpha).add(f.blurX).add(f.blurY);
                    h.add(f.strength);
                }
            },
            filter);
    }
}

const Graphics* graphicsOf(const DisplayObject& o) {
    return o.vectorDrawing();
}

// Null for an object that is no container. The pointer leads to the container's own list, so the
// list must stay as it is while a caller loops over it.
const std::vector<std::shared_ptr<DisplayObject>>* childrenOf(const DisplayObject& o) {
    if (const auto* c = o.asContainer())
        return &c->children();
    return nullptr;
}

/// The surface filled over its own rectangle at (x, y), with an overall alpha.
void paintSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y, double alpha) {
    const double w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    cairo_save(cr);
    // x and y are target pixels, whatever matrix the context carries at the time.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, x, y);
    cairo_rectangle(cr, x, y, w, h);
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        // cairo_fill takes no alpha, so a fade clips to the rectangle and paints through it. The
        // restore below drops that clip.
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, std::max(0.0, alpha));
    }
    cairo_restore(cr);
}

} // namespace

// Compares addresses, so it matches that very object. Descendants need no entry of their own,
// because draw stops at an excluded object and does not reach its children.
bool TreePainter::isExcluded(const DisplayObject& object) const {
    const auto* list = m_settings.excluded;
    return list && std::find(list->begin(), list->end(), &object) != list->end();
}

// Entry point for the root and for each child. An object refused here takes its whole subtree with
// it. In Mask mode alpha and colour are not folded in, so a fully faded child of a mask still
// counts as coverage, while a hidden one does not.
void TreePainter::draw(const DisplayObject& object, const DrawState& parent) {
    if (!object.visible() || object.isMask() || isExcluded(object))
        return;
    DrawState self = parent;
    self.toTarget = parent.toTarget * object.transformInParent();
    if (!isDrawable(self.toTarget))
        return;
    if (parent.mode == PaintMode::Normal) {
        ColorTransform own = object.colorTransform();
        // The object's alpha becomes a factor of its own transform before the parent's is joined
        // on. It is held to 0..1, so an alpha of 1.5 counts as 1.
        own.alphaMultiplier *= std::clamp(object.alpha(), 0.0, 1.0);
        self.ct = own.concatenated(parent.ct);
        // The highest alpha a source pixel can reach. A multiplier of 0.5 with an offset of -200
        // gives -72.5 and nothing is drawn; a multiplier of 0 with an offset of 10 still shows.
        if (255 * std::max(0.0, self.ct.alphaMultiplier) + self.ct.alphaOffset <= 0)
            return;
    }
    drawPlaced(object, self, parent);
}

// A mask is followed in Normal mode alone, and one that points back at the object is passed over.
// Since mask content is drawn in Mask mode, objects that mask each other cannot send the drawing
// round in a loop.
void TreePainter::drawPlaced(const DisplayObject& object, const DrawState& self, const DrawState& parent) {
    if (self.mode == PaintMode::Normal && object.mask() && object.mask().get() != &object)
        drawWithMask(object, self, parent);
    else
        drawUnmasked(object, self);
}

// Tries the cheap way first, a clip path. Failing that, it draws the object and the mask into two
// offscreen groups and paints the first through the alpha of the second. The save below is matched
// by a restore on each way out, which also removes the mask's clip.
void TreePainter::drawWithMask(const DisplayObject& object, const DrawState& unclipped,
                               const DrawState& parent) {
    const DisplayObject& mask = *object.mask();
    DrawState self = unclipped;
    self.direct = nullptr; // the mask clips what Cairo draws, not what pixman blits
    DrawState maskParent = parent;
    maskParent.direct = nullptr;
    maskParent.mode = PaintMode::Mask;
    maskParent.ct = {};
    // The mask is placed by its own place on the stage, not by the masked object's.
    maskParent.toTarget =
        parent.stageToTarget * (mask.parent() ? mask.parent()->concatenatedMatrix() : Matrix{});
    cairo_t* cr = self.cr;
    cairo_save(cr);
    if (clipToSimpleMask(mask, maskParent)) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // clipToSimpleMask leaves the identity matrix set, so these extents are in target pixels,
        // as self.clip is. The narrower clip lets content outside the mask be skipped early.
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        if (const auto visible = intersect(self.clip, {x0, y0, x1 - x0, y1 - y0})) {
            DrawState clipped = self;
            clipped.clip = *visible;
            drawUnmasked(object, clipped);
        }
        cairo_restore(cr);
        return;
    }
    const Matrix maskMatrix = maskParent.toTarget * mask.transformInParent();
    // The mask's own filters are left out of its bounds because drawMaskTree does not apply them.
    const auto bounds = isDrawable(maskMatrix) ? visualBounds(mask, maskMatrix, false) : std::nullopt;
    const PixelRect region =
        bounds ? PixelRect::around(*bounds).intersected(PixelRect::around(self.clip)) : PixelRect{};
    if (region.isEmpty()) {
        cairo_restore(cr);
        return;
    }
    cairo_identity_matrix(cr);
    // A group is as large as the current clip, so clipping first keeps both offscreen pictures
    // down to the part where mask and view meet.
    cairo_rectangle(cr, region.x, region.y, region.width, region.height);
    cairo_clip(cr);
    DrawState inner = self;
    inner.clip = region.toRectangle();
    cairo_push_group(cr);
    drawUnmasked(object, inner);
    PatternPtr content(cairo_pop_group(cr));
    cairo_push_group(cr);
    maskParent.clip = inner.clip;
    drawMaskTree(mask, maskParent);
    PatternPtr coverage(cairo_pop_group(cr));
    cairo_identity_matrix(cr);
    cairo_set_source(cr, content.get());
    // Uses the alpha of the coverage alone: a pixel the mask covers by half lets half of the
    // content through.
    cairo_mask(cr, coverage.get());
    cairo_restore(cr);
}

// On true the context is clipped to the mask and left with the identity matrix; on false it is
// untouched and the caller must use groups. The clip stays until the caller restores the context,
// so a save has to come first.
bool TreePainter::clipToSimpleMask(const DisplayObject& mask, const DrawState& maskParent) {
    // One filled path without outline: a clip path, no offscreen pictures.
    if (findPainter(mask))
        return false;
    const Graphics* g = graphicsOf(mask);
    const auto* kids = childrenOf(mask);
    // Clipping once per element would intersect the shapes where a mask needs their sum, so
    // several elements or children go the long way.
    if (!g || (kids && !kids->empty()) || g->elements().size() != 1)
        return false;
    const GraphicsElement& e = g->elements().front();
    // The clip takes the inside of the path, which would lose the part of an outline lying beyond
    // it.
    if (!e.fill || e.stroke)
        return false;
    const Matrix m = maskParent.toTarget * mask.transformInParent();
    if (!isDrawable(m))
        return false;
    const PreparedArt& art = m_art.prepared(*g);
    if (art.paths.empty() || !art.paths.front())
        return false;
    cairo_t* cr = maskParent.cr;
    const cairo_matrix_t cm = toCairo(m);
    cairo_set_matrix(cr, &cm);
    cairo_new_path(cr);
    cairo_append_path(cr, art.paths.front().get());
    cairo_set_fill_rule(cr, e.rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Cairo turned the points into target pixels as they were appended, so resetting the matrix
    // does not move the path.
    cairo_identity_matrix(cr);
    cairo_clip(cr);
    return true;
}

// Draws the mask object without going through draw, which turns away objects serving as masks. Its
// children do go through draw, in Mask mode, so hidden ones add no coverage.
void TreePainter::drawMaskTree(const DisplayObject& mask, const DrawState& maskParent) {
    DrawState self = maskParent;
    self.toTarget = maskParent.toTarget * mask.transformInParent();
    if (!isDrawable(self.toTarget))
        return;
    drawContent(mask, self);
    drawChildren(mask, self);
}

// Mask mode bypasses layers, so neither filters nor cacheAsBitmap play a part in coverage.
void TreePainter::drawUnmasked(const DisplayObject& object, const DrawState& self) {
    if (self.mode == PaintMode::Normal && (!object.filters().empty() || object.cacheAsBitmap())) {
        drawLayer(object, self);
        return;
    }
    drawContent(object, self);
    drawChildren(object, self);
}

// Paints what the object itself shows; callers add the children afterwards, which puts them on
// top. A vector drawing takes precedence over a bitmap, and a registered painter comes over
// either. visualBounds, buildLayer and the signature methods test in the same order and have to
// change together with this.
void TreePainter::drawContent(const DisplayObject& object, const DrawState& self) {
    if (const Graphics* g = graphicsOf(object))
        m_art.draw(self.cr, *g, self.toTarget, self.ct, self.mode, self.clip, m_settings.caching,
                   self.direct);
    else if (const auto* bitmap = object.asBitmap())
        drawBitmap(*bitmap, self);
    if (const Painter* painter = findPainter(object))
        drawPainted(object, *painter, self);
}

// List order is stacking order: a later child is painted over an earlier one.
void TreePainter::drawChildren(const DisplayObject& object, const DrawState& self) {
    if (const auto* kids = childrenOf(object)) {
        for (const auto& child : *kids) {
            if (child)
                draw(*child, self);
        }
    }
}

void TreePainter::drawBitmap(const Bitmap& bitmap, const DrawState& self) {
    const auto& data = bitmap.bitmapData();
    if (!data)
        return;
    const Matrix& m = self.toTarget;
    const double w = data->width(), h = data->height();
    // The spare pixel allows for the rounding of unscaled pictures, which can shift them by up to
    // half a pixel, and for soft edges.
    if (!m.apply(Rectangle{0, 0, w, h}).inflated(1).intersects(self.clip))
        return;
    cairo_t* cr = self.cr;
    cairo_save(cr);
    // A bitmap masks with its full rectangle; the alpha of its pixels does not matter.
    if (self.mode == PaintMode::Mask) {
        const cairo_matrix_t cm = toCairo(m);
        cairo_set_matrix(cr, &cm);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    // A plain fade can be applied while painting, so perPixel stays at its default and the surface
    // is requested without recolouring. Other transforms go to m_bitmaps with the request.
    double alpha = 1;
    ColorTransform perPixel;
    if (const auto fade = plainFade(self.ct))
        alpha = *fade;
    else
        perPixel = self.ct;
    cairo_surface_t* surface = m_bitmaps.surface(data, perPixel);
    if (!surface) {
        cairo_restore(cr);
        return;
    }
    const double eps = 1e-9;
    // True for a matrix that does nothing but move, within a tolerance for accumulated rounding
    // errors. At tx 10.4 such a picture is then drawn at 10.
    const bool unscaled =
        std::abs(m.a - 1) < eps && std::abs(m.b) < eps && std::abs(m.c) < eps && std::abs(m.d - 1) < eps;
    if (unscaled) {
        // Untransformed pictures land on whole pixels, as they are.
        const double x = std::round(m.tx), y = std::round(m.ty);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, surface, x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, x, y, w, h);
    } else {
        const cairo_matrix_t cm = toCairo(m);
        cairo_set_matrix(cr, &cm);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_t* source = cairo_get_source(cr);
        cairo_filter_t filter = CAIRO_FILTER_NEAREST;
        if (bitmap.smoothing()) {
            // The lengths of the two transformed axes, of which the shorter decides. A picture
            // squeezed to 0.4 in width at full height gives 0.4 and takes GOOD, because bilinear
            // sampling skips source pixels below half size.
            const double shrink = std::min(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
            filter = shrink < 0.5 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR;
        }
        cairo_pattern_set_filter(source, filter);
        // Repeats the edge pixels outwards, so interpolation at the border does not mix in the
        // transparency outside the picture.
        cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, w, h);
    }
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, std::max(0.0, alpha));
    }
    cairo_restore(cr);
}

// A painter brings its own colours, so a colour transform has to wait for its finished result.
// With none the painter draws straight into the target, a fade goes through a group, and other
// transforms go through a separate surface whose pixels are then changed.
void TreePainter::drawPainted(const DisplayObject& object, const Painter& painter, const DrawState& self) {
    auto paintWith = [&](cairo_t* cr, const Matrix& m) {
        cairo_save(cr);
        const cairo_matrix_t cm = toCairo(m);
        cairo_set_matrix(cr, &cm);
        cairo_new_path(cr);
        painter(cr, object);
        cairo_restore(cr);
        // cairo_restore does not bring back the path, so what the painter left of it is dropped
        // here.
        cairo_new_path(cr);
    };
    const ColorTransform& ct = self.ct;
    if (self.mode == PaintMode::Mask || ct.isIdentity()) {
        paintWith(self.cr, self.toTarget);
        return;
    }
    // Without local bounds nobody knows how far the painter reaches, so the whole clip is taken.
    std::optional<Rectangle> area = self.clip;
    if (const auto local = object.localBounds())
        area = intersect(self.toTarget.apply(*local).inflated(kBoundsMargin), self.clip);
    if (!area)
        return;
    const PixelRect region = PixelRect::around(*area);
    if (const auto fade = plainFade(ct)) {
        cairo_t* cr = self.cr;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, region.x, region.y, region.width, region.height);
        cairo_clip(cr);
        cairo_push_group(cr);
        paintWith(cr, self.toTarget);
        // Fading the finished group keeps overlapping shapes within it from showing through one
        // another.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, *fade);
        cairo_restore(cr);
        return;
    }
    SurfacePtr surface = createImageSurface(region.width, region.height);
    if (!surface)
        return;
    {
        ContextPtr ocr(cairo_create(surface.get()));
        // Puts the region's corner at pixel (0, 0) of the surface: with region.x 40, a point at
        // target x 45 lands in column 5.
        paintWith(ocr.get(), Matrix::translation(-region.x, -region.y) * self.toTarget);
    }
    // The context above has ended with its block, so Cairo is done drawing before the pixels are
    // edited.
    applyColorTransform(surface.get(), ct);
    paintSurface(self.cr, surface.get(), region.x, region.y, 1);
}

// Layers: objects with filters or cacheAsBitmap are drawn as one picture, then composited with
// their alpha and colour transform.

void TreePainter::drawLayer(const DisplayObject& object, const DrawState& self) {
    // The fingerprints take no account of the excluded list, so a kept layer could show an object
    // that should be left out, or lack it in a later frame.
    const bool excluding = m_settings.excluded && !m_settings.excluded->empty();
    if (m_settings.caching == Caching::Off || excluding)
        drawFreshLayer(object, self);
    else
        drawCachedLayer(object, self);
}

// Draws the layer into a surface made for this one call, limited to what can affect the visible
// part, then filters and composites it.
void TreePainter::drawFreshLayer(const DisplayObject& object, const DrawState& self) {
    const FilterMargin margin =
        filterMargin(object.filters(), m_settings.stageScaleX, m_settings.stageScaleY);
    const auto content = visualBounds(object, self.toTarget, true);
    if (!content)
        return;
    // Content just outside the clip can spread into view through a filter, so the clip is widened
    // first: with a margin of 10, drawing reaches 10 pixels further on each side.
    const PixelRect region =
        PixelRect::around(*content).intersected(PixelRect::around(inflate(self.clip, margin)));
    if (region.isEmpty())
        return;
    SurfacePtr surface = createImageSurface(region.width, region.height);
    if (!surface)
        return;
    {
        ContextPtr lcr(cairo_create(surface.get()));
        const Matrix shift = Matrix::translation(-region.x, -region.y);
        // self.ct is not passed in, because composite applies it to the finished picture and it
        // would otherwise count twice.
        DrawState inner;
        inner.cr = lcr.get();
        inner.toTarget = shift * self.toTarget;
        // Masks inside the layer find their place through stageToTarget, so it needs the same
        // shift as toTarget.
        inner.stageToTarget = shift * self.stageToTarget;
        inner.clip = {0, 0, double(region.width), double(region.height)};
        // Content and children are drawn directly, since drawUnmasked would start this same layer
        // again.
        drawContent(object, inner);
        drawChildren(object, inner);
    }
    if (!object.filters().empty())
        applyFilters(surface.get(), object.filters(), m_settings.stageScaleX, m_settings.stageScaleY);
    composite(self.cr, surface.get(), region.x, region.y, self.ct, nullptr);
}

// Brings the kept picture up to date with as little drawing as it can, then composites it. It
// fingerprints the object and its children, gathers the areas that changed, and chooses between
// reuse, repainting those areas and a full rebuild. Bounds and areas are in layer coordinates:
// target pixels minus the rounded origin. A layer that merely moves therefore keeps its picture as
// long as that still covers the view.
void TreePainter::drawCachedLayer(const DisplayObject& object, const DrawState& self) {
    const Matrix& m = self.toTarget;
    // The fraction is dropped: at tx 100.4 the origin is 100, and a move to 100.3 shows the same
    // picture in the same place.
    const double originX = std::round(m.tx), originY = std::round(m.ty);
    const Matrix linear{m.a, m.b, m.c, m.d, 0, 0};
    const bool filtered = !object.filters().empty();
    LayerCache::Layer& layer = m_layers.layerFor(object, m_settings.frame);

    Hasher linearKey;
    linearKey.add(m.a).add(m.b).add(m.c).add(m.d);
    const std::uint64_t own = ownSignature(object);
    // Expresses mask positions relative to this object, so that moving the layer together with its
    // masks leaves the fingerprints alone.
    const Matrix rootInverse = object.concatenatedMatrix().inverted().value_or(Matrix{});
    std::vector<LayerCache::Child> next;
    Hasher full;
    full.add(own);
    if (const auto* kids = childrenOf(object)) {
        next.reserve(kids->size());
        const auto& old = layer.children;
        for (std::size_t i = 0; i < kids->size(); ++i) {
            const DisplayObject& child = *(*kids)[i];
            // A child in its old place whose subtree has not changed keeps its fingerprint:
            // thousands of still children then cost a comparison each.
            if (i < old.size() && old[i].object == &child && old[i].selfContained &&
                old[i].treeVersion == child.treeVersion()) {
                next.push_back(old[i]);
                // Filled in later, by the comparison with the old children or by a rebuild. If
                // nothing changed, `next` is dropped and layer.children keeps its own bounds.
                next.back().bounds.reset();
            } else {
                // subtreeSignature clears this when the subtree depends on something its
                // treeVersion may not reveal; the child is then hashed in full again next frame.
                bool selfContained = true;
                const std::uint64_t s = subtreeSignature(child, rootInverse, selfContained);
                next.push_back({&child, s, std::nullopt, child.treeVersion(), selfContained});
            }
            // Added in stacking order, so swapping two children changes the total too.
            full.add(next.back().signature);
        }
    }
    // The clip in layer coordinates: with originX 100, a clip starting at 0 starts at -100 here.
    const Rectangle view{self.clip.x - originX, self.clip.y - originY, self.clip.width, self.clip.height};

    // Measures with `linear`, which has no translation, so the result is in layer coordinates.
    // Hidden children and masks have no bounds and are passed over when the layer is drawn.
    auto boundsOf = [&](const DisplayObject& child) -> std::optional<Rectangle> {
        if (!child.visible() || child.isMask())
            return std::nullopt;
        const Matrix cm = linear * child.transformInParent();
        return isDrawable(cm) ? visualBounds(child, cm, true) : std::nullopt;
    };

    // Filters are applied to the picture in place and spread a change beyond the child's own
    // bounds, so a filtered layer is rebuilt for a change that an unfiltered one can have patched.
    bool rebuild = !layer.built || layer.linear != linearKey.value() || layer.own != own ||
                   layer.filtered != filtered || (filtered && layer.full != full.value());
    const bool changed = layer.full != full.value();
    // The changed areas, gathered into one region: many small changes (foam being rinsed away)
    // then cost only the pixels they touch, each pixel once.
    std::vector<Rectangle> dirtyAreas;
    auto markDirty = [&](const std::optional<Rectangle>& r) {
        if (r)
            dirtyAreas.push_back(*r);
    };
    if (!rebuild && changed) {
        // Find what changed since the layer was drawn: changed, added, removed or re-stacked children.
        const auto& old = layer.children;
        std::unordered_map<const DisplayObject*, std::size_t> oldIndex;
        oldIndex.reserve(old.size());
        for (std::size_t i = 0; i < old.size(); ++i)
            oldIndex.emplace(old[i].object, i);
        std::vector<bool> kept(old.size(), false);
        // The highest old position met so far among unchanged children. If A, B, C becomes C, A,
        // B, then C sets it to 2, and A (0) and B (1) fall below it, so both are marked as now
        // lying over C.
        std::size_t highestInOrder = 0;
        bool anyInOrder = false;
        for (LayerCache::Child& c : next) {
            const auto it = oldIndex.find(c.object);
            if (it != oldIndex.end()) {
                const LayerCache::Child& before = old[it->second];
                kept[it->second] = true;
                if (before.signature == c.signature) {
                    c.bounds = before.bounds;
                    if (anyInOrder && it->second < highestInOrder) {
                        markDirty(c.bounds); // now above something it was below
                    } else {
                        highestInOrder = it->second;
                        anyInOrder = true;
                    }
                    continue;
                }
                // A changed child dirties two places: the old one, to wipe it out, and the new
                // one, to draw it.
                markDirty(before.bounds);
            }
            c.bounds = boundsOf(*c.object);
            markDirty(c.bounds);
            // The content box grows here but does not shrink when children leave; buildLayer
            // measures it afresh.
            unite(layer.content, c.bounds);
        }
        for (std::size_t i = 0; i < old.size(); ++i) {
            // A child that is gone has to be erased where it last stood.
            if (!kept[i])
                markDirty(old[i].bounds);
        }
    }
    if (!rebuild) {
        const PixelRect needed = layer.content
                                     ? PixelRect::around(*layer.content).intersected(PixelRect::around(view))
                                     : PixelRect{};
        // The picture reaches beyond the view by the slack, so a move of 50 pixels normally stays
        // inside it, while a longer one across a large layer ends in a rebuild.
        rebuild = !layer.covered.contains(needed);
    }
    RegionPtr repaint;
    if (!rebuild && !dirtyAreas.empty() && layer.surface) {
        repaint.reset(cairo_region_create());
        for (const Rectangle& r : dirtyAreas) {
            // One pixel more on each side before rounding to whole pixels, then cut to what the
            // picture holds.
            const PixelRect p = PixelRect::around(r.inflated(1)).intersected(layer.covered);
            if (p.isEmpty())
                continue;
            const cairo_rectangle_int_t box{p.x, p.y, p.width, p.height};
            cairo_region_union_rectangle(repaint.get(), &box);
        }
        double area = 0;
        for (int i = 0, n = cairo_region_num_rectangles(repaint.get()); i < n; ++i) {
            cairo_rectangle_int_t box;
            cairo_region_get_rectangle(repaint.get(), i, &box);
            area += double(box.width) * box.height;
        }
        cairo_rectangle_int_t extents;
        cairo_region_get_extents(repaint.get(), &extents);
        const double extentsArea = double(extents.width) * extents.height;
        // Two boxes of 10 × 10 within extents of 10 × 30 fill 200 of 300 pixels, about 0.67, so
        // the whole box is repainted as one.
        if (cairo_region_num_rectangles(repaint.get()) > 1 && area >= kWholeBoxShare * extentsArea) {
            repaint.reset(cairo_region_create_rectangle(&extents));
            area = extentsArea;
        }
        // The cost is judged against the full picture: 900 dirty pixels of 1000 give 0.9, above
        // the limit, and the layer is rebuilt. The floor of 1 keeps an empty picture from dividing
        // by zero.
        const double share = area / std::max(1.0, double(layer.covered.width) * layer.covered.height);
        rebuild = share > kRepaintShare;
    }
    if (rebuild) {
        // Children taken over unchanged still lack bounds here, and buildLayer skips a child
        // without them.
        for (LayerCache::Child& c : next)
            c.bounds = boundsOf(*c.object);
    }
    // Has to come before the drawing below, as buildLayer and repaintLayer read layer.children.
    if (rebuild || changed) {
        layer.children = std::move(next);
        layer.full = full.value();
    }
    if (rebuild) {
        layer.linear = linearKey.value();
        layer.own = own;
        layer.filtered = filtered;
        buildLayer(layer, object, self, linear, view);
    } else if (repaint && !cairo_region_is_empty(repaint.get())) {
        repaintLayer(layer, object, self, linear, *repaint);
    }
    // There is no surface when nothing of the layer is in reach of the view or when its picture
    // could not be created. Adding the origin turns covered back into target pixels.
    if (layer.surface)
        composite(self.cr, layer.surface.get(), originX + layer.covered.x, originY + layer.covered.y, self.ct,
                  &layer);
}

// The state for drawing into the layer's surface, whose pixel (0, 0) is the corner of `covered`.
// Colour is left at its default because composite applies it later.
DrawState TreePainter::layerState(const LayerCache::Layer& layer, cairo_t* cr, const DrawState& self,
                                  const Matrix& linear) const {
    DrawState s;
    s.cr = cr;
    s.toTarget = Matrix::translation(-layer.covered.x, -layer.covered.y) * linear;
    // toTarget is built from `linear`, which has already lost the translation, so the same
    // unrounded translation comes off here. Otherwise masks placed through the stage would slide
    // away from the content they cut.
    s.stageToTarget =
        Matrix::translation(-layer.covered.x - self.toTarget.tx, -layer.covered.y - self.toTarget.ty) *
        self.stageToTarget;
    s.clip = {0, 0, double(layer.covered.width), double(layer.covered.height)};
    return s;
}

// Measures the content, chooses the area to keep and draws it from nothing. It relies on
// drawCachedLayer having set layer.filtered and given the children fresh bounds.
void TreePainter::buildLayer(LayerCache::Layer& layer, const DisplayObject& object, const DrawState& self,
                             const Matrix& linear, const Rectangle& view) {
    // Set ahead of the early returns, so a layer without visible content counts as built too.
    layer.built = true;
    // The recoloured copy belongs to the old picture; composite makes a new one when it needs it.
    layer.tinted.reset();
    const FilterMargin margin =
        filterMargin(object.filters(), m_settings.stageScaleX, m_settings.stageScaleY);
    std::optional<Rectangle> content;
    if (const Graphics* g = graphicsOf(object)) {
        if (const auto b = g->bounds())
            content = linear.apply(*b).inflated(kBoundsMargin);
    } else if (const auto* bitmap = object.asBitmap(); bitmap && bitmap->bitmapData()) {
        content = linear.apply(bitmap->bitmapData()->rect()).inflated(kBoundsMargin);
    }
    if (findPainter(object)) {
        if (const auto b = object.localBounds())
            unite(content, linear.apply(*b).inflated(kBoundsMargin));
    }
    for (const LayerCache::Child& c : layer.children)
        unite(content, c.bounds);
    if (content && layer.filtered)
        content = inflate(*content, margin);
    layer.content = content;
    // Near the border of the picture a filter lacks the content beyond it, so the slack grows by
    // the filter's reach: a margin of 20 gives 148 pixels.
    const double slack = kLayerSlack + std::max(margin.x, margin.y);
    layer.covered = content ? PixelRect::around(*content).intersected(PixelRect::around(view.inflated(slack)))
                            : PixelRect{};
    if (layer.covered.isEmpty()) {
        layer.surface.reset();
        return;
    }
    if (!layer.surface || cairo_image_surface_get_width(layer.surface.get()) != layer.covered.width ||
        cairo_image_surface_get_height(layer.surface.get()) != layer.covered.height) {
        layer.surface = createImageSurface(layer.covered.width, layer.covered.height);
        if (!layer.surface)
            return;
    }
    ContextPtr lcr(cairo_create(layer.surface.get()));
    // A surface of fitting size is used again and still holds its last picture, which has to go
    // first.
    cairo_set_operator(lcr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(lcr.get());
    cairo_set_operator(lcr.get(), CAIRO_OPERATOR_OVER);
    cairo_surface_flush(layer.surface.get()); // pixman and Cairo take turns on these pixels
    const PixmanImagePtr direct = pixmanImageOf(layer.surface.get());
    DrawState inner = layerState(layer, lcr.get(), self, linear);
    inner.direct = direct.get();
    drawContent(object, inner);
    for (const LayerCache::Child& c : layer.children) {
        if (c.bounds)
            draw(*c.object, inner);
    }
    lcr.reset();
    // Tells Cairo that pixels were changed behind its back, by pixman through `direct`.
    cairo_surface_mark_dirty(layer.surface.get());
    if (layer.filtered)
        applyFilters(layer.surface.get(), object.filters(), m_settings.stageScaleX, m_settings.stageScaleY);
}

// Mends an existing, unfiltered picture. It clears the dirty region, given in layer coordinates,
// and redraws the object's content and the children reaching into it in stacking order, so
// unchanged neighbours come back correctly below and above the change.
void TreePainter::repaintLayer(LayerCache::Layer& layer, const DisplayObject& object, const DrawState& self,
                               const Matrix& linear, const cairo_region_t& dirty) {
    layer.tinted.reset();
    ContextPtr lcr(cairo_create(layer.surface.get()));
    DrawState inner = layerState(layer, lcr.get(), self, linear);
    // Whole-pixel boxes make Cairo clip by region: each box is drawn, nothing between them.
    // pixman blits are clipped to the same region.
    RegionPtr local(cairo_region_copy(&dirty));
    cairo_region_translate(local.get(), -layer.covered.x, -layer.covered.y);
    std::vector<pixman_box32_t> boxes;
    for (int i = 0, n = cairo_region_num_rectangles(local.get()); i < n; ++i) {
        cairo_rectangle_int_t box;
        cairo_region_get_rectangle(local.get(), i, &box);
        cairo_rectangle(lcr.get(), box.x, box.y, box.width, box.height);
        // pixman wants corners where Cairo has sizes: x 5 with width 10 becomes 5 to 15.
        boxes.push_back({box.x, box.y, box.x + box.width, box.y + box.height});
    }
    cairo_clip(lcr.get());
    cairo_surface_flush(layer.surface.get()); // pixman and Cairo take turns on these pixels
    const PixmanImagePtr direct = pixmanImageOf(layer.surface.get());
    pixman_region32_t clipRegion;
    pixman_region32_init_rects(&clipRegion, boxes.data(), int(boxes.size()));
    pixman_image_set_clip_region32(direct.get(), &clipRegion);
    // The image has taken its own copy of the region, so this one can be released at once.
    pixman_region32_fini(&clipRegion);
    inner.direct = direct.get();
    // The clip confines the clearing to the dirty boxes; the rest of the picture stays.
    cairo_set_operator(lcr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(lcr.get());
    cairo_set_operator(lcr.get(), CAIRO_OPERATOR_OVER);
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(&dirty, &extents);
    // The box around the dirty region, used for skipping content early. The exact limit is the
    // clip set on the context and on the pixman image.
    inner.clip = {double(extents.x - layer.covered.x), double(extents.y - layer.covered.y),
                  double(extents.width), double(extents.height)};
    drawContent(object, inner);
    for (const LayerCache::Child& c : layer.children) {
        if (!c.bounds)
            continue;
        // These bounds and `dirty` are both in layer coordinates, so they compare without a shift.
        const PixelRect p = PixelRect::around(*c.bounds);
        const cairo_rectangle_int_t box{p.x, p.y, p.width, p.height};
        if (cairo_region_contains_rectangle(&dirty, &box) != CAIRO_REGION_OVERLAP_OUT)
            draw(*c.object, inner);
    }
    lcr.reset();
    cairo_surface_mark_dirty(layer.surface.get());
}

// Puts a finished layer picture on the target in the cheapest way its colour allows: as it is,
// with an overall alpha, or recoloured pixel by pixel. A null `layer` means the surface is a
// throwaway that may be changed in place.
void TreePainter::composite(cairo_t* cr, cairo_surface_t* surface, double x, double y,
                            const ColorTransform& ct, LayerCache::Layer* layer) {
    if (ct.isIdentity()) {
        paintSurface(cr, surface, x, y, 1);
        return;
    }
    if (const auto fade = plainFade(ct)) {
        paintSurface(cr, surface, x, y, *fade);
        return;
    }
    if (!layer) {
        applyColorTransform(surface, ct); // a fresh picture: ours to change
        paintSurface(cr, surface, x, y, 1);
        return;
    }
    // The recoloured copy is kept with the transform it was made for and remade when either goes
    // out of date. The layer's own picture stays uncoloured, so a new transform starts from the
    // original colours.
    if (!layer->tinted || layer->tintCt != ct) {
        layer->tinted = copyImageSurface(surface);
        if (!layer->tinted)
            return;
        applyColorTransform(layer->tinted.get(), ct);
        layer->tintCt = ct;
    }
    paintSurface(cr, layer->tinted.get(), x, y, 1);
}

// The box, in target pixels, around what the object and its visible children can paint, or nothing
// when there is no such content. With `ownFilters` false the object's own filters are left out,
// while those of its children still count. Alpha and masks are not considered, so the box can be
// larger than what shows.
std::optional<Rectangle> TreePainter::visualBounds(const DisplayObject& object, const Matrix& toTarget,
                                                   bool ownFilters) {
    std::optional<Rectangle> out;
    if (const Graphics* g = graphicsOf(object)) {
        if (const auto b = g->bounds())
            out = toTarget.apply(*b);
    } else if (const auto* bitmap = object.asBitmap(); bitmap && bitmap->bitmapData()) {
        out = toTarget.apply(bitmap->bitmapData()->rect());
    }
    if (findPainter(object)) {
        if (const auto b = object.localBounds())
            unite(out, toTarget.apply(*b));
    }
    if (const auto* kids = childrenOf(object)) {
        for (const auto& child : *kids) {
            if (!child || !child->visible() || child->isMask())
                continue;
            const Matrix cm = toTarget * child->transformInParent();
            if (isDrawable(cm))
                unite(out, visualBounds(*child, cm, true));
        }
    }
    if (!out)
        return std::nullopt;
    // Each level of the tree adds its own margin, so a child's box, padded by 2 in its own call,
    // is padded by 2 again here. The box gets looser with depth, not tighter.
    Rectangle r = out->inflated(kBoundsMargin);
    if (ownFilters && !object.filters().empty())
        r = inflate(r, filterMargin(object.filters(), m_settings.stageScaleX, m_settings.stageScaleY));
    return r;
}

// Fingerprints what the layer's object paints itself, leaving children to subtreeSignature.
// Position and colour are absent because drawCachedLayer compares the linear part separately and
// composite applies the colour afterwards.
std::uint64_t TreePainter::ownSignature(const DisplayObject& object) {
    Hasher h;
    if (const Graphics* g = graphicsOf(object)) {
        h.add(m_art.hashOf(*g));
    } else if (const auto* bitmap = object.asBitmap()) {
        // The serial tells which picture is shown, the version tells the state of its pixels, and
        // smoothing changes how it is sampled.
        h.add(m_bitmaps.serial(bitmap->bitmapData()))
            .add(bitmap->bitmapData() ? bitmap->bitmapData()->version() : 0)
            .add(bitmap->smoothing());
    }
    if (findPainter(object))
        h.add(object.version());
    hashFilters(h, object.filters());
    return h.value();
}

// Fingerprints how a child's subtree looks inside a layer: object by object, with versions,
// drawings, bitmaps, masks and children. `selfContained` must come in as true. The recursion
// clears it and does not set it again, so one dependent descendant marks the whole subtree.
std::uint64_t TreePainter::subtreeSignature(const DisplayObject& object, const Matrix& rootInverse,
                                            bool& selfContained) {
    // Masks can point anywhere; a loop through them must not recurse for ever.
    if (m_signatureDepth > kMaxSignatureDepth)
        return 0;
    const DepthGuard guard(m_signatureDepth);
    Hasher h;
    h.add(&object).add(object.version());
    if (const Graphics* g = graphicsOf(object)) {
        h.add(m_art.hashOf(*g));
    } else if (const auto* bitmap = object.asBitmap()) {
        // Pixels change without telling the picture that shows them.
        selfContained = false;
        h.add(m_bitmaps.serial(bitmap->bitmapData()))
            .add(bitmap->bitmapData() ? bitmap->bitmapData()->version() : 0);
    }
    // A 3D-placed object's look depends on where its parents are on the stage.
    if (object.z() != 0) {
        selfContained = false;
        hashMatrix(h, object.transformInParent());
    }
    if (const auto& mask = object.mask(); mask && mask.get() != &object) {
        selfContained = false;
        // The mask's place as seen from the layer's object: a mask at 130 for a layer at 100
        // counts as 30, and still does after both move by 50. If one moves without the other, the
        // fingerprint changes.
        hashMatrix(h, rootInverse * mask->concatenatedMatrix());
        // The mask's own mask is never drawn, so it does not count (and cannot loop).
        Hasher mh;
        mh.add(mask.get()).add(mask->version());
        if (const Graphics* g = graphicsOf(*mask))
            mh.add(m_art.hashOf(*g));
        if (const auto* kids = childrenOf(*mask)) {
            // Children of the mask shape its coverage, so a change in them has to reach the masked
            // object's fingerprint.
            for (const auto& child : *kids)
                mh.add(subtreeSignature(*child, rootInverse, selfContained));
        }
        h.add(mh.value());
    }
    if (const auto* kids = childrenOf(object)) {
        for (const auto& child : *kids)
            h.add(subtreeSignature(*child, rootInverse, selfContained));
    }
    return h.value();
}

} // namespace rt::render
