/*
 * Draws one frame of a display tree through Cairo. The bitmap overload makes a surface and calls
 * the surface overload, which makes a context and calls the context overload, where the drawing
 * happens. That one works out the scale, fills a starting DrawState and hands the tree to a
 * TreePainter built for the frame. The painter borrows the three caches, so kept pictures outlive
 * it, and the frame number ties them together: it is raised before drawing and passed to the
 * caches when the frame ends.
 */
#include "runtime/render/cairo/Renderer.h"

#include "runtime/core/Log.h"
#include "runtime/core/Stage.h"
#include "runtime/render/cairo/PixelOps.h"
#include "runtime/render/cairo/TreePainter.h"

#include <algorithm>
#include <string>

namespace rt::render {

namespace {

void paintBackground(cairo_t* cr, std::uint32_t argb) {
    // SOURCE replaces what is there instead of blending, so a background with alpha below 255
    // leaves no trace of old pixels. The operator is set back to OVER for the drawing that
    // follows.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

} // namespace

Renderer::Renderer(Caching caching) : m_caching(caching) {}

Renderer::~Renderer() = default;

void Renderer::render(const DisplayObject& root, cairo_t* cr, int width, int height,
                      const RenderOptions& options) {
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0) {
        Log::write("[render] nothing to draw into (" + std::to_string(width) + " x " +
                   std::to_string(height) + ")");
        return;
    }
    ++m_frame;
    m_art.beginFrame(m_frame);

    double stageWidth = Stage::kDesignWidth, stageHeight = Stage::kDesignHeight;
    if (root.isStage()) {
        const auto& stage = static_cast<const Stage&>(root);
        stageWidth = std::max(1.0, stage.stageWidth());
        stageHeight = std::max(1.0, stage.stageHeight());
    }
    // The two scales are independent: 640 × 768 for a 1280 × 768 stage gives sx 0.5 and sy 1.
    const double sx = width / stageWidth, sy = height / stageHeight;

    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    if (options.background)
        paintBackground(cr, *options.background);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);

    DrawState base;
    base.cr = cr;
    base.stageToTarget = Matrix::scaling(sx, sy);
    // TreePainter::draw applies the root's own transform, so this stops at the root's parent.
    base.toTarget = base.stageToTarget * (root.parent() ? root.parent()->concatenatedMatrix() : Matrix{});
    base.clip = {x0, y0, x1 - x0, y1 - y0};
    TreePainter::Settings settings;
    settings.caching = m_caching;
    settings.stageScaleX = sx;
    settings.stageScaleY = sy;
    settings.frame = m_frame;
    settings.excluded = &options.excluded;
    TreePainter painter(m_art, m_bitmaps, m_layers, settings);
    // The caller's clip may leave nothing to draw; the caches still get their endFrame below.
    if (base.clip.width > 0 && base.clip.height > 0)
        painter.draw(root, base);
    cairo_restore(cr);

    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        Log::write(std::string("[render] drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
    m_art.endFrame();
    m_bitmaps.endFrame(m_frame);
    m_layers.endFrame(m_frame);
}

bool Renderer::render(const DisplayObject& root, cairo_surface_t* image, const RenderOptions& options) {
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) {
        Log::write("[render] not an image surface to draw into");
        return false;
    }
    ContextPtr cr(cairo_create(image));
    RenderOptions cleared = options;
    // Without a background the context overload keeps old pixels; transparent black painted with
    // SOURCE clears them.
    if (!cleared.background)
        cleared.background = 0x00000000;
    render(root, cr.get(), cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
           cleared);
    return cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<BitmapData> Renderer::renderToBitmap(const DisplayObject& root, int width, int height,
                                                     const RenderOptions& options) {
    SurfacePtr surface = createImageSurface(width, height);
    if (!surface)
        return nullptr;
    if (!render(root, surface.get(), options))
        return nullptr;
    // A half-transparent background such as 0x80FFFFFF gives 0x80 here and keeps the alpha
    // channel.
    const bool opaque = options.background && (*options.background >> 24) == 0xFF;
    return bitmapFromSurface(surface.get(), !opaque);
}

void Renderer::clearCaches() {
    m_art.clear();
    m_bitmaps.clear();
    m_layers.clear();
}

std::size_t Renderer::cachedBytes() const {
    return m_art.bytes() + m_layers.bytes();
}

} // namespace rt::render
