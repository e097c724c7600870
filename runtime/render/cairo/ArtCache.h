#pragma once

#include "runtime/core/ColorTransform.h"
#include "runtime/core/Geometry.h"
#include "runtime/core/Graphics.h"
#include "runtime/render/cairo/ArtPainter.h"
#include "runtime/render/cairo/BitmapSurfaces.h"
#include "runtime/render/cairo/CairoHandle.h"

#include <cstdint>
#include <unordered_map>

namespace rt::render {

/// Whether drawing may keep and reuse pictures of unchanged art.
enum class Caching { On, Off };

/// Vector art drawn once and reused.
///
/// Every Graphics gets a fingerprint of its content (`artHash`) once a frame, so shapes that
/// share art share everything below. Cairo paths are built once per fingerprint. With caching
/// on, art is rasterised once per (fingerprint, quantised scale/rotation/skew, half-pixel phase,
/// colour) and blitted unscaled at whole-pixel offsets. The quantisation is fine enough that no
/// point of the art moves by more than a quarter pixel, and the phase moves it by at most another
/// quarter; large art (reaching 256 pixels from its origin) keeps its exact form, so backgrounds
/// meet the picture's edges exactly. A picture is only made the second time it is asked for, so
/// art that changes (or turns, or zooms) every frame is drawn from its cached paths instead;
/// art drawn into a cached layer (`direct`) gets its picture the first time.
class ArtCache {
public:
    explicit ArtCache(BitmapSurfaces& bitmaps) : m_bitmaps(bitmaps) {}

    /// Starts a frame: fingerprints are taken afresh.
    void beginFrame(std::uint64_t frame);
    /// Ends a frame: pictures and paths unused for a while are dropped, and the oldest go when the
    /// pictures hold more than the memory budget.
    void endFrame();
    void clear();

    /// The fingerprint of the art (taken once a frame per Graphics).
    std::uint64_t hashOf(const Graphics& graphics);
    /// The art's Cairo paths.
    const PreparedArt& prepared(const Graphics& graphics);

    /// Draws the art with `toTarget` (graphics coordinates → target pixels) and `ct`; `clip` is the
    /// part of the target that can be seen (in its pixels), for culling. With `direct` (an image
    /// over the pixels of `cr`'s target, clipped as `cr` is), kept pictures are blitted with pixman
    /// straight away, without Cairo's set-up for each one.
    void draw(cairo_t* cr, const Graphics& graphics, const Matrix& toTarget, const ColorTransform& ct,
              PaintMode mode, const Rectangle& clip, Caching caching, pixman_image_t* direct = nullptr);

    /// Bytes held by rasterised art.
    std::size_t bytes() const { return m_bytes; }

private:
    struct Key {
        std::uint64_t art = 0;
        std::uint64_t colour = 0;
        std::uint64_t a = 0, b = 0, c = 0, d = 0; ///< the quantised linear part's bits
        std::uint8_t phaseX = 0, phaseY = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Raster {
        SurfacePtr surface;   ///< null until the key was asked for twice
        PixmanImagePtr image; ///< the same pixels, for blitting with pixman
        int x0 = 0, y0 = 0;   ///< the picture's top left relative to the art origin's pixel
        int inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0; ///< the painted part, within the picture
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Paths {
        PreparedArt art;
        std::uint64_t lastUsed = 0;
    };

    /// True when the art was blitted from (or culled by) a picture; false: draw it as vectors.
    bool blit(cairo_t* cr, const Graphics& graphics, const Rectangle& bounds, const Matrix& toTarget,
              const ColorTransform& ct, const Rectangle& clip, pixman_image_t* direct);

    BitmapSurfaces& m_bitmaps;
    std::uint64_t m_frame = 0;
    std::unordered_map<const Graphics*, std::uint64_t> m_hashes; ///< this frame's fingerprints
    std::unordered_map<std::uint64_t, Paths> m_paths;
    std::unordered_map<Key, Raster, KeyHash> m_rasters;
    std::size_t m_bytes = 0;
};

} // namespace rt::render
