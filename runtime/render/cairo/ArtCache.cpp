#include "runtime/render/cairo/ArtCache.h"

#include "runtime/render/cairo/Hasher.h"
#include "runtime/render/cairo/PixelOps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

namespace rt::render {

namespace {

constexpr int kPhaseSteps = 2; ///< positions snap to half pixels
/// Pictures unused for 30 s go (sooner when over the budget): a cached layer such as foam may
/// not need its parts' pictures again until the player comes back to it.
constexpr std::uint64_t kKeepRasterFrames = 720;
constexpr std::uint64_t kKeepPathFrames = 240;
constexpr std::size_t kBudgetBytes = 160u << 20; ///< rasterised art kept at most
constexpr double kMaxRasterPixels = 2048.0 * 2048.0;
constexpr int kMargin = 2; ///< antialiasing and hairlines beyond the bounds

constexpr double kExactExtent = 256; ///< art reaching this many pixels from its origin keeps its exact form

/// The linear part (scale, rotation, skew) the art is rasterised with: each entry on a grid of
/// power-of-two steps fine enough that no point of the art moves by more than a quarter pixel.
/// Usual scales (1, 0.5, 1.5) and axis-aligned forms lie on the grid; large art is never moved.
Matrix quantise(const Matrix& m, const Rectangle& bounds) {
    const double ex = std::max(std::abs(bounds.left()), std::abs(bounds.right()));
    const double ey = std::max(std::abs(bounds.top()), std::abs(bounds.bottom()));
    // How far from the origin a point of the art can land, and how much an error of one in
    // each entry would move it.
    const double far = std::hypot(m.a, m.b) * ex + std::hypot(m.c, m.d) * ey;
    if (far >= kExactExtent)
        return {m.a, m.b, m.c, m.d, 0, 0};
    const double reach = std::max(ex + ey, 1e-3);
    const int exponent = std::clamp(int(std::floor(std::log2(0.5 / reach))), -30, -3);
    const double step = std::ldexp(1.0, exponent);
    auto q = [step](double v) {
        return std::round(v / step) * step;
    };
    Matrix out{q(m.a), q(m.b), q(m.c), q(m.d), 0, 0};
    if (std::abs(out.determinant()) < 1e-12)
        return {m.a, m.b, m.c, m.d, 0, 0};
    return out;
}

std::uint64_t colourKey(const ColorTransform& ct) {
    if (ct.isIdentity())
        return 0;
    Hasher h;
    for (double m : {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier})
        h.add(std::uint64_t(std::llround(m * 1024)));
    for (double o : {ct.redOffset, ct.greenOffset, ct.blueOffset, ct.alphaOffset})
        h.add(std::uint64_t(std::llround(o * 4)));
    return h.value() | 1;
}

/// True when the art paints some pixels more than once (several elements, or a fill and its
/// outline), so that fading each paint would differ from fading the whole.
bool paintsOverlap(const Graphics& graphics) {
    const auto& elements = graphics.elements();
    return elements.size() > 1 || (elements.size() == 1 && elements.front().fill && elements.front().stroke);
}

/// The smallest box holding every painted pixel of an ARGB32 picture (empty when nothing is).
struct Ink {
    int x = 0, y = 0, width = 0, height = 0;
};
Ink inkOf(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            if (row[x] == 0)
                continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

/// Splits a position into a whole pixel and a phase of 1/kPhaseSteps.
void snap(double v, long& pixel, std::uint8_t& phase) {
    const long steps = std::lround(v * kPhaseSteps);
    pixel = long(std::floor(double(steps) / kPhaseSteps));
    phase = std::uint8_t(steps - pixel * kPhaseSteps);
}

} // namespace

std::size_t ArtCache::KeyHash::operator()(const Key& k) const {
    Hasher h;
    h.add(k.art).add(k.colour).add(k.a).add(k.b).add(k.c).add(k.d);
    h.add(int(k.phaseX) * 256 + int(k.phaseY));
    return std::size_t(h.value());
}

void ArtCache::beginFrame(std::uint64_t frame) {
    m_frame = frame;
    m_hashes.clear();
}

void ArtCache::endFrame() {
    const std::uint64_t frame = m_frame;
    std::erase_if(m_paths, [&](const auto& kv) { return kv.second.lastUsed + kKeepPathFrames < frame; });
    std::erase_if(m_rasters, [&](const auto& kv) {
        if (kv.second.lastUsed + kKeepRasterFrames >= frame)
            return false;
        m_bytes -= kv.second.bytes;
        return true;
    });
    if (m_bytes <= kBudgetBytes)
        return;
    std::vector<std::pair<std::uint64_t, Key>> byAge;
    for (const auto& [key, raster] : m_rasters) {
        if (raster.surface && raster.lastUsed < frame)
            byAge.emplace_back(raster.lastUsed, key);
    }
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [age, key] : byAge) {
        if (m_bytes <= kBudgetBytes / 4 * 3)
            break;
        const auto it = m_rasters.find(key);
        m_bytes -= it->second.bytes;
        m_rasters.erase(it);
    }
}

void ArtCache::clear() {
    m_hashes.clear();
    m_paths.clear();
    m_rasters.clear();
    m_bytes = 0;
}

std::uint64_t ArtCache::hashOf(const Graphics& graphics) {
    const auto [it, fresh] = m_hashes.try_emplace(&graphics, 0);
    if (fresh)
        it->second = artHash(graphics, m_bitmaps);
    return it->second;
}

const PreparedArt& ArtCache::prepared(const Graphics& graphics) {
    const auto [it, fresh] = m_paths.try_emplace(hashOf(graphics));
    if (fresh)
        it->second.art = prepareArt(graphics);
    it->second.lastUsed = m_frame;
    return it->second.art;
}

void ArtCache::draw(cairo_t* cr, const Graphics& graphics, const Matrix& toTarget, const ColorTransform& ct,
                    PaintMode mode, const Rectangle& clip, Caching caching, pixman_image_t* direct) {
    if (graphics.empty() || !isDrawable(toTarget))
        return;
    const auto bounds = graphics.bounds();
    if (!bounds)
        return;
    if (!toTarget.apply(*bounds).inflated(kMargin).intersects(clip))
        return;
    if (caching == Caching::On && mode == PaintMode::Normal &&
        blit(cr, graphics, *bounds, toTarget, ct, clip, direct))
        return;
    // A fade applies to the drawing as a whole, as it does to its kept picture: overlapping parts
    // of one drawing do not show through each other.
    const auto fade = plainFade(ct);
    if (mode == PaintMode::Normal && fade && *fade < 1 && paintsOverlap(graphics)) {
        const Rectangle area = toTarget.apply(*bounds).inflated(kMargin);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, std::floor(area.left()), std::floor(area.top()), std::ceil(area.width) + 1,
                        std::ceil(area.height) + 1);
        cairo_clip(cr);
        cairo_push_group(cr);
        paintArt(cr, graphics, prepared(graphics), toTarget, ColorTransform{}, mode, m_bitmaps);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, *fade);
        cairo_restore(cr);
        return;
    }
    paintArt(cr, graphics, prepared(graphics), toTarget, ct, mode, m_bitmaps);
}

bool ArtCache::blit(cairo_t* cr, const Graphics& graphics, const Rectangle& bounds, const Matrix& m,
                    const ColorTransform& ct, const Rectangle& clip, pixman_image_t* direct) {
    const Matrix linear = quantise(m, bounds);
    long px = 0, py = 0;
    Key key;
    snap(m.tx, px, key.phaseX);
    snap(m.ty, py, key.phaseY);
    key.art = hashOf(graphics);
    // A plain fade is applied when the picture is blitted, so art fading out (foam being rinsed
    // away) keeps its one picture instead of needing a new one at every step of the fade.
    const std::optional<double> fadeOnly = plainFade(ct);
    const double fade = fadeOnly.value_or(1.0);
    key.colour = fadeOnly ? 0 : colourKey(ct);
    key.a = std::bit_cast<std::uint64_t>(linear.a);
    key.b = std::bit_cast<std::uint64_t>(linear.b);
    key.c = std::bit_cast<std::uint64_t>(linear.c);
    key.d = std::bit_cast<std::uint64_t>(linear.d);

    const auto [it, fresh] = m_rasters.try_emplace(key);
    Raster& raster = it->second;
    raster.lastUsed = m_frame;
    // First sighting: vectors, and a picture if it is asked for again. Art drawn into a cached
    // layer is still by nature (foam), so it gets its picture at once.
    if (fresh && !direct)
        return false;
    if (!raster.surface) {
        const double phaseX = double(key.phaseX) / kPhaseSteps, phaseY = double(key.phaseY) / kPhaseSteps;
        const Rectangle box = linear.apply(bounds);
        const int x0 = int(std::floor(box.left() + phaseX)) - kMargin;
        const int y0 = int(std::floor(box.top() + phaseY)) - kMargin;
        const int x1 = int(std::ceil(box.right() + phaseX)) + kMargin;
        const int y1 = int(std::ceil(box.bottom() + phaseY)) + kMargin;
        const double area = double(x1 - x0) * double(y1 - y0);
        if (area > kMaxRasterPixels || area > std::max(2 * clip.width * clip.height, 256.0 * 256.0))
            return false; // too big to keep: vectors every time
        SurfacePtr surface = createImageSurface(x1 - x0, y1 - y0);
        if (!surface)
            return false;
        ContextPtr rcr(cairo_create(surface.get()));
        const Matrix toRaster = Matrix::translation(phaseX - x0, phaseY - y0) * linear;
        paintArt(rcr.get(), graphics, prepared(graphics), toRaster, fadeOnly ? ColorTransform{} : ct,
                 PaintMode::Normal, m_bitmaps);
        rcr.reset();
        cairo_surface_flush(surface.get());
        raster.x0 = x0;
        raster.y0 = y0;
        // Only the painted part is blitted: the margins kept for antialiasing are mostly empty.
        const Ink ink = inkOf(surface.get());
        raster.inkX = ink.x;
        raster.inkY = ink.y;
        raster.inkWidth = ink.width;
        raster.inkHeight = ink.height;
        raster.bytes = std::size_t(x1 - x0) * std::size_t(y1 - y0) * 4;
        raster.image = pixmanImageOf(surface.get());
        raster.surface = std::move(surface);
        m_bytes += raster.bytes;
    }
    const int originX = int(px) + raster.x0, originY = int(py) + raster.y0; // where the picture goes
    const double x = originX + raster.inkX, y = originY + raster.inkY;
    const double w = raster.inkWidth, h = raster.inkHeight;
    if (w <= 0 || h <= 0 || !Rectangle{x, y, w, h}.intersects(clip))
        return true;
    if (direct && raster.image) {
        PixmanImagePtr mask;
        if (fade < 1) {
            const auto level = std::uint16_t(std::lround(fade * 0xFFFF));
            const pixman_color_t colour{level, level, level, level};
            mask.reset(pixman_image_create_solid_fill(&colour));
        }
        pixman_image_composite32(PIXMAN_OP_OVER, raster.image.get(), mask.get(), direct, raster.inkX,
                                 raster.inkY, 0, 0, int(x), int(y), int(w), int(h));
        return true;
    }
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, raster.surface.get(), originX, originY);
    cairo_rectangle(cr, x, y, w, h);
    if (fade >= 1) {
        cairo_fill(cr);
    } else {
        cairo_save(cr);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, fade);
        cairo_restore(cr);
    }
    return true;
}

} // namespace rt::render
