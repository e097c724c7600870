/*
 * Runs a 4 × 5 colour matrix over a rectangle of pixels, one row at a time. applyFilter maps the
 * source rectangle onto the destination, narrows the matrix to float and hands each row to
 * filterRow, which unpacks it, computes the four outputs and packs them again. A single RowPlanes
 * serves as scratch space for all rows, so its contents mean nothing between calls.
 */
#include "runtime/render/pictures/ColorMatrix.h"

#include "runtime/render/pictures/PixelMath.h"
#include "runtime/render/pictures/PixelRegion.h"
#include "runtime/render/pictures/SourcePixels.h"

#include <array>
#include <vector>

namespace rt::pictures {

namespace {

// A row is split into float planes, each output channel is computed over whole planes (five
// constants live at a time, so the loops vectorise without spilling), and the planes are packed
// again. Rows are at most 8192 pixels, so the planes stay in cache.
struct RowPlanes {
    // Both buffers hold four planes end to end, so plane p starts at p × width; the order red,
    // green, blue, alpha matches the order of the matrix rows and columns.
    explicit RowPlanes(int width) : width(width), in(std::size_t(width) * 4), out(std::size_t(width) * 4) {}
    int width;
    std::vector<float> in;         // red, green, blue, alpha
    std::vector<std::int32_t> out; // the same, filtered
    float* inPlane(int p) { return in.data() + std::ptrdiff_t(p) * width; }
    std::int32_t* outPlane(int p) { return out.data() + std::ptrdiff_t(p) * width; }
};

// The whole row is unpacked before the first pixel is stored, so `from` and `to` may be the same
// row. `count` must not exceed the width the planes were made for.
void filterRow(const std::uint32_t* from, std::uint32_t* to, int count, const std::array<float, 20>& m,
               std::uint32_t forcedAlpha, RowPlanes& planes) {
    float* in[4] = {planes.inPlane(0), planes.inPlane(1), planes.inPlane(2), planes.inPlane(3)};
    std::int32_t* out[4] = {planes.outPlane(0), planes.outPlane(1), planes.outPlane(2), planes.outPlane(3)};
    for (int x = 0; x < count; ++x) {
        const std::uint32_t p = from[x];
        in[0][x] = float(px::red(p));
        in[1][x] = float(px::green(p));
        in[2][x] = float(px::blue(p));
        in[3][x] = float(px::alpha(p));
    }
    // Output channel c uses entries c × 5 to c × 5 + 4, so green reads 5 to 9. A red row of 0.5,
    // 0, 0, 0, 10 turns red 200 into 110.
    for (int c = 0; c < 4; ++c) {
        const float kr = m[std::size_t(c * 5)];
        const float kg = m[std::size_t(c * 5 + 1)];
        const float kb = m[std::size_t(c * 5 + 2)];
        const float ka = m[std::size_t(c * 5 + 3)];
        const float offset = m[std::size_t(c * 5 + 4)];
        const float* r = in[0];
        const float* g = in[1];
        const float* b = in[2];
        const float* a = in[3];
        std::int32_t* o = out[c];
        for (int x = 0; x < count; ++x)
            o[x] = px::clampRound(kr * r[x] + kg * g[x] + kb * b[x] + ka * a[x] + offset);
    }
    for (int x = 0; x < count; ++x) {
        // The planes run red, green, blue, alpha but pack takes alpha first, hence index 3
        // leading.
        to[x] = px::pack(std::uint32_t(out[3][x]), std::uint32_t(out[0][x]), std::uint32_t(out[1][x]),
                         std::uint32_t(out[2][x])) |
                forcedAlpha;
    }
}

} // namespace

void applyFilter(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                 const ColorMatrixFilter& filter) {
    const PixelRegion region = PixelRegion::map(source, sourceRect, dest, destPoint);
    if (region.empty())
        return;
    std::array<float, 20> m{};
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = float(filter.matrix[i]);
    const SourcePixels pixels(source, dest, region, {region.srcX, region.srcY, region.width, region.height},
                              SourcePixels::Reads::SamePixelOnly);
    const std::uint32_t forcedAlpha = dest.transparent() ? 0 : 0xFF000000;
    RowPlanes planes(region.width);
    for (int y = 0; y < region.height; ++y) {
        // The row number is widened before multiplying, so the offset is not computed in int.
        std::uint32_t* to = dest.data() + std::ptrdiff_t(region.dstY + y) * dest.width() + region.dstX;
        filterRow(pixels.row(region.srcY + y), to, region.width, m, forcedAlpha, planes);
    }
    dest.touch();
}

} // namespace rt::pictures
