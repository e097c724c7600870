/*
 * Convolves a rectangle of pixels with a small kernel and writes the result to a destination
 * bitmap. PaddedRows unpacks source rows into float planes, and applyFilter adds up weighted,
 * shifted copies of those rows for each output row before rounding and packing. The rows sit in a
 * ring as tall as the kernel, so they must be built in increasing order, with the last one an
 * output row needs built just before it is summed. When alpha is filtered too, colours are
 * premultiplied for the sums and divided by the new alpha afterwards.
 */
#include "runtime/render/pictures/ConvolutionFilter.h"

#include "runtime/render/pictures/PixelMath.h"
#include "runtime/render/pictures/PixelRegion.h"
#include "runtime/render/pictures/SourcePixels.h"

#include <algorithm>
#include <array>

namespace rt::pictures {

namespace {

// Larger kernels are cut to their first 15 columns and rows, and the centre is then taken from the
// cut size.
constexpr int kMaxKernelSide = 15;

// The rows of the neighbourhood, unpacked into float planes with a border wide enough for the
// kernel, so the inner loops run without edge tests. Only the kernel's height of rows is kept, in
// a ring, so the planes stay in cache.
class PaddedRows {
public:
    // Padded column 0 is source column srcX - kx / 2, and rows follow the same pattern. A kernel 3
    // wide reaches one pixel to each side; one 4 wide reaches two to the left and one to the
    // right. The width grows by kx - 1 so that the last output pixel still has its full
    // neighbourhood.
    PaddedRows(const BitmapData& source, const PixelRegion& region, const ConvolutionFilter& filter, int kx,
               int ky)
        : m_source(source), m_image(region.image), m_clamp(filter.clamp),
          m_premultiply(!filter.preserveAlpha), m_x0(region.srcX - kx / 2), m_y0(region.srcY - ky / 2),
          m_width(region.width + kx - 1), m_rows(ky), m_count(filter.preserveAlpha ? 3 : 4),
          m_values(std::size_t(m_rows) * std::size_t(m_count) * std::size_t(m_width)) {
        // The colour used beyond the picture when not clamping: the filter's alpha, scaled to
        // 0..255, over the low 24 bits of its colour. It goes through unpack so that it is
        // premultiplied exactly when the pixels are.
        const std::uint32_t edge = px::pack(std::uint32_t(px::clampRound(filter.alpha * 255.0)), 0, 0, 0) |
                                   (filter.color & 0xFFFFFF);
        unpack(edge, m_edge.data());
    }

    /// Red, green, blue (premultiplied when alpha is filtered too), then alpha.
    int planeCount() const { return m_count; }

    /// Unpacks padded row `py` (0 is the row above the first output row's neighbourhood top).
    void build(int py) {
        const int sy = m_y0 + py;
        const bool rowInside = sy >= m_image.y && sy < m_image.bottom();
        std::array<float*, 4> planes{};
        for (int p = 0; p < m_count; ++p)
            planes[std::size_t(p)] = slot(p, py);
        // A row wholly above or below the picture has no pixels to read, so every column takes the
        // edge colour.
        if (!rowInside && !m_clamp) {
            for (int p = 0; p < m_count; ++p)
                std::fill_n(planes[std::size_t(p)], m_width, m_edge[std::size_t(p)]);
            return;
        }
        // When clamping, rows beyond the picture repeat its first or last row. Otherwise the row
        // is already inside and the clamp changes nothing.
        const std::uint32_t* line =
            m_source.data() +
            std::ptrdiff_t(std::clamp(sy, m_image.y, m_image.bottom() - 1)) * m_source.width();
        // Left of the picture, inside it, right of it.
        const int insideFrom = std::clamp(m_image.x - m_x0, 0, m_width);
        // For a picture 10 wide filtered whole with a kernel 5 wide, the padded row has 14
        // columns: 0 and 1 lie left of the picture, 2 to 11 inside, 12 and 13 right of it.
        const int insideTo = std::clamp(m_image.right() - m_x0, insideFrom, m_width);
        std::array<float, 4> left = m_edge;
        std::array<float, 4> right = m_edge;
        if (m_clamp) {
            unpack(line[m_image.x], left.data());
            unpack(line[m_image.right() - 1], right.data());
        }
        for (int p = 0; p < m_count; ++p) {
            std::fill_n(planes[std::size_t(p)], insideFrom, left[std::size_t(p)]);
            std::fill(planes[std::size_t(p)] + insideTo, planes[std::size_t(p)] + m_width,
                      right[std::size_t(p)]);
        }
        const std::uint32_t* in = line + m_x0; // in[i] is the pixel under padded column i
        float* r = planes[0];
        float* g = planes[1];
        float* b = planes[2];
        // With alpha preserved there are only three planes and planes[3] is null, so this path
        // must return before the alpha plane is touched.
        if (!m_premultiply) {
            for (int i = insideFrom; i < insideTo; ++i) {
                r[i] = float(px::red(in[i]));
                g[i] = float(px::green(in[i]));
                b[i] = float(px::blue(in[i]));
            }
            return;
        }
        float* a = planes[3];
        for (int i = insideFrom; i < insideTo; ++i) {
            const float alpha = float(px::alpha(in[i]));
            // Weighting by alpha keeps the colour of nearly transparent pixels from bleeding into
            // neighbours: red 200 at alpha 51 counts as 40.
            r[i] = float(px::red(in[i])) * alpha / 255.0f;
            g[i] = float(px::green(in[i])) * alpha / 255.0f;
            b[i] = float(px::blue(in[i])) * alpha / 255.0f;
            a[i] = alpha;
        }
    }

    // Valid only while `py` is among the last m_rows rows built; after that its slot holds a later
    // row.
    const float* row(int plane, int py) const { return m_values.data() + offset(plane, py); }

private:
    std::ptrdiff_t offset(int plane, int py) const {
        // Row py shares its slot with row py + m_rows, so with a kernel 3 high, building row 3
        // overwrites row 0. Within a slot the planes follow one another.
        return (std::ptrdiff_t(py % m_rows) * m_count + plane) * m_width;
    }
    float* slot(int plane, int py) { return m_values.data() + offset(plane, py); }

    // `out` needs room for three values, or four when premultiplying.
    void unpack(std::uint32_t p, float* out) const {
        const float r = float(px::red(p));
        const float g = float(px::green(p));
        const float b = float(px::blue(p));
        if (!m_premultiply) {
            out[0] = r;
            out[1] = g;
            out[2] = b;
            return;
        }
        const float a = float(px::alpha(p));
        out[0] = r * a / 255.0f;
        out[1] = g * a / 255.0f;
        out[2] = b * a / 255.0f;
        out[3] = a;
    }

    const BitmapData& m_source;
    IntRect m_image;
    bool m_clamp;
    bool m_premultiply;
    int m_x0;
    int m_y0;
    int m_width;
    int m_rows;
    int m_count;
    // Sized from m_width, m_rows and m_count, which must stay declared above it because members
    // are initialised in declaration order.
    std::vector<float> m_values;
    std::array<float, 4> m_edge{};
};

} // namespace

void applyFilter(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                 const ConvolutionFilter& filter) {
    const PixelRegion region = PixelRegion::map(source, sourceRect, dest, destPoint);
    if (region.empty())
        return;
    const std::uint32_t forcedAlpha = dest.transparent() ? 0 : 0xFF000000;
    const int kx = std::clamp(filter.matrixX, 0, kMaxKernelSide);
    const int ky = std::clamp(filter.matrixY, 0, kMaxKernelSide);

    // Straight alpha of the pixels being filtered, read before anything is written (dest may be source).
    const SourcePixels centre(source, dest, region, {region.srcX, region.srcY, region.width, region.height},
                              SourcePixels::Reads::SamePixelOnly);
    // A kernel without columns or rows has nothing to sum, so the pixels are copied unfiltered,
    // with alpha still forced for an opaque destination.
    if (kx == 0 || ky == 0) {
        for (int y = 0; y < region.height; ++y) {
            const std::uint32_t* from = centre.row(region.srcY + y);
            std::uint32_t* to = dest.data() + std::ptrdiff_t(region.dstY + y) * dest.width() + region.dstX;
            for (int x = 0; x < region.width; ++x)
                to[x] = from[x] | forcedAlpha;
        }
        dest.touch();
        return;
    }
    std::vector<std::uint8_t> alphas;
    if (filter.preserveAlpha) {
        alphas.resize(std::size_t(region.width) * std::size_t(region.height));
        for (int y = 0; y < region.height; ++y) {
            const std::uint32_t* from = centre.row(region.srcY + y);
            for (int x = 0; x < region.width; ++x)
                alphas[std::size_t(y) * std::size_t(region.width) + std::size_t(x)] =
                    std::uint8_t(px::alpha(from[x]));
        }
    }

    PaddedRows rows(source, region, filter, kx, ky);
    // A divisor of 0 counts as 1, which avoids dividing the weights by zero.
    const double divisor = filter.divisor == 0 ? 1.0 : filter.divisor;
    std::vector<float> weights(std::size_t(kx) * std::size_t(ky), 0.0f);
    for (int j = 0; j < ky; ++j) {
        for (int i = 0; i < kx; ++i) {
            // The stride is the filter's own matrixX, not the limited kx: with matrixX 20, the
            // second kernel row starts at entry 20 although only 15 entries per row are used.
            // Entries missing from a short matrix stay 0.
            const std::size_t k = std::size_t(j) * std::size_t(filter.matrixX) + std::size_t(i);
            if (k < filter.matrix.size())
                weights[std::size_t(j * kx + i)] = float(filter.matrix[k] / divisor);
        }
    }
    const float bias = float(filter.bias);

    const int planeCount = rows.planeCount();
    std::vector<float> sums(std::size_t(planeCount) * std::size_t(region.width));
    // Primes the ring with all but the last row of the first neighbourhood; a kernel one row high
    // needs none.
    for (int py = 0; py < ky - 1; ++py)
        rows.build(py);
    for (int y = 0; y < region.height; ++y) {
        rows.build(y + ky - 1);
        for (int p = 0; p < planeCount; ++p) {
            float* acc = sums.data() + std::ptrdiff_t(p) * region.width;
            // The bias is where each sum starts, so the divisor does not scale it.
            std::fill_n(acc, region.width, bias);
            for (int j = 0; j < ky; ++j) {
                const float* line = rows.row(p, y + j);
                for (int i = 0; i < kx; ++i) {
                    const float w = weights[std::size_t(j * kx + i)];
                    if (w == 0.0f)
                        continue;
                    // Shifting the row by i lines up the pixel under kernel column i for every x
                    // at once, so one weight covers a whole row per pass. The kernel is applied as
                    // written, not mirrored.
                    const float* in = line + i;
                    for (int x = 0; x < region.width; ++x)
                        acc[x] += w * in[x];
                }
            }
        }
        std::uint32_t* to = dest.data() + std::ptrdiff_t(region.dstY + y) * dest.width() + region.dstX;
        // A local count: the stores through `to` could otherwise alias the region.
        const int width = region.width;
        // Colours were summed straight here, so they need no division, and each pixel gets back
        // the alpha saved for it.
        if (filter.preserveAlpha) {
            const float* r = sums.data();
            const float* g = r + width;
            const float* b = g + width;
            const std::uint8_t* a = alphas.data() + std::ptrdiff_t(y) * width;
            for (int x = 0; x < width; ++x) {
                to[x] = px::pack(a[x], std::uint32_t(px::clampRound(r[x])),
                                 std::uint32_t(px::clampRound(g[x])), std::uint32_t(px::clampRound(b[x]))) |
                        forcedAlpha;
            }
        } else {
            const float* r = sums.data();
            const float* g = r + width;
            const float* b = g + width;
            const float* a = b + width;
            for (int x = 0; x < width; ++x) {
                // Dividing by the rounded alpha matches the value stored: a red sum of 40 with
                // alpha 51 is multiplied by 5 and gives 200. A bias or negative weights can push a
                // colour sum above its alpha, and the clamp then limits it to 255.
                const int outA = px::clampRound(a[x]);
                // Alpha 0 leaves a fully transparent black pixel.
                const float unmultiply = outA > 0 ? 255.0f / float(outA) : 0.0f;
                to[x] = px::pack(std::uint32_t(outA), std::uint32_t(px::clampRound(r[x] * unmultiply)),
                                 std::uint32_t(px::clampRound(g[x] * unmultiply)),
                                 std::uint32_t(px::clampRound(b[x] * unmultiply))) |
                        forcedAlpha;
            }
        }
    }
    dest.touch();
}

} // namespace rt::pictures
