#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/render/cairo/ArtCache.h"
#include "runtime/render/cairo/BitmapSurfaces.h"
#include "runtime/render/cairo/LayerCache.h"

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rt::render {

/// What to draw under and leave out of a picture.
struct RenderOptions {
    /// 0xAARRGGBB painted first over the whole picture; none: the picture starts transparent
    /// (or, drawing into a caller's context, keeps what is there).
    std::optional<std::uint32_t> background;
    /// Objects left out, with everything below them.
    std::vector<const DisplayObject*> excluded;
};

/// Draws a display list with Cairo.
///
/// The root (normally the stage) is drawn where the stage shows it, and the stage (its
/// `stageWidth` × `stageHeight`, 1280 × 768 for anything else) is scaled to fill the output
/// exactly, stretching when the proportions differ. Objects are drawn bottom to top with their
/// transforms (3D placement included), alpha and colour transforms concatenated down the tree,
/// masks, filters and `cacheAsBitmap`. Invisible objects and objects serving as masks are not
/// drawn. Content of other classes comes from the painters of `PainterRegistry.h`.
///
/// The renderer keeps its caches from frame to frame, so keep one per output. With caching on,
/// unchanged art is blitted from kept pictures at half-pixel positions, and layers are redrawn
/// only where something inside them changed; with caching off everything is drawn as vectors
/// at its exact place. Both look the same to within a pixel's antialiasing.
class Renderer {
public:
    explicit Renderer(Caching caching = Caching::On);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Caching caching() const { return m_caching; }
    void setCaching(Caching caching) { m_caching = caching; }

    /// One frame into the context's target, filling (0, 0)–(width, height) of its device space
    /// (the context's matrix is not used; its clip is honoured; its state is kept).
    void render(const DisplayObject& root, cairo_t* cr, int width, int height,
                const RenderOptions& options = {});
    /// One frame into an ARGB32 or RGB24 image surface, filling it; cleared (or the background) first.
    /// False when the surface cannot be drawn into.
    bool render(const DisplayObject& root, cairo_surface_t* image, const RenderOptions& options = {});
    /// One frame as a new picture of `width` × `height`; null (and a log line) for a refused size.
    std::shared_ptr<BitmapData> renderToBitmap(const DisplayObject& root, int width, int height,
                                               const RenderOptions& options = {});

    /// Forgets every kept picture (after the application resumes, or to free memory).
    void clearCaches();
    /// Bytes held by kept pictures.
    std::size_t cachedBytes() const;

private:
    Caching m_caching;
    std::uint64_t m_frame = 0;
    BitmapSurfaces m_bitmaps;
    ArtCache m_art{m_bitmaps};
    LayerCache m_layers;
};

} // namespace rt::render
