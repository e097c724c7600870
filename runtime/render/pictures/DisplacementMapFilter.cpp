#include "runtime/render/pictures/DisplacementMapFilter.h"

#include "runtime/render/pictures/PixelMath.h"
#include "runtime/render/pictures/PixelRegion.h"
#include "runtime/render/pictures/SourcePixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace rt::pictures {

namespace {

// Whole-pixel shift for every channel value 0..255.
std::array<int, 256> shifts(double scale) {
    std::array<int, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const double shift = std::floor((c - 128) * scale / 256.0 + 0.5);
        // Anything beyond the largest bitmap is simply "outside"; keep it in int range.
        table[std::size_t(c)] = std::isnan(shift) ? 0 : int(std::clamp(shift, -65536.0, 65536.0));
    }
    return table;
}

int wrap(int v, int start, int size) {
    int r = (v - start) % size;
    if (r < 0)
        r += size;
    return start + r;
}

// The smallest and largest entry of a shift table (0 is always among them, for the value 128).
std::pair<int, int> range(const std::array<int, 256>& table) {
    const auto [low, high] = std::minmax_element(table.begin(), table.end());
    return {*low, *high};
}

// One row's span of pixels whose displaced reads all land inside the picture, whatever the map
// says: no checks, and one or two table look-ups per pixel (with `OneChannel`, `offsetX` holds the
// shifts of both axes). `from` is the source row, `mapRow` the map row, both indexed by the
// destination column plus their own offset.
template <bool OneChannel>
void displaceInside(std::uint32_t* to, int begin, int end, const std::uint32_t* from, int fromShift,
                    const std::uint32_t* mapRow, int mapShift, const std::ptrdiff_t* offsetX,
                    const std::ptrdiff_t* offsetY, int channelX, int channelY, std::uint32_t forcedAlpha) {
    for (int x = begin; x < end; ++x) {
        const std::uint32_t m = mapRow[x + mapShift];
        std::ptrdiff_t at = x + fromShift;
        if constexpr (OneChannel)
            at += offsetX[(m >> channelX) & 0xFF];
        else
            at += offsetX[(m >> channelX) & 0xFF] + offsetY[(m >> channelY) & 0xFF];
        to[x] = from[at] | forcedAlpha;
    }
}

} // namespace

void applyFilter(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                 const DisplacementMapFilter& filter) {
    const PixelRegion region = PixelRegion::map(source, sourceRect, dest, destPoint);
    if (region.empty())
        return;
    const IntRect& image = region.image;
    // Displaced reads reach anywhere in the picture, so read from a copy when writing into the source.
    const SourcePixels pixels(source, dest, region, image, SourcePixels::Reads::Neighbours);
    const std::uint32_t forcedAlpha = dest.transparent() ? 0 : 0xFF000000;
    const std::uint32_t outsideColor =
        px::pack(std::uint32_t(px::clampRound(filter.alpha * 255.0)), 0, 0, 0) | (filter.color & 0xFFFFFF);

    const BitmapData* map = filter.mapBitmap.get();
    const std::array<int, 256> shiftX = shifts(filter.scaleX);
    const std::array<int, 256> shiftY = shifts(filter.scaleY);
    const int channelX = channelShift(filter.componentX);
    const int channelY = channelShift(filter.componentY);
    // Map coordinates of the source pixel (sx, sy) are (sx - mapOriginX, sy - mapOriginY).
    const int mapOriginX = image.x + pixelFloor(filter.mapPoint.x);
    const int mapOriginY = image.y + pixelFloor(filter.mapPoint.y);

    // The displaced read of one pixel under the map, with the mode deciding outside the picture.
    const auto displaced = [&](int sx, int sy, std::uint32_t m) {
        int tx = sx + shiftX[(m >> channelX) & 0xFF];
        int ty = sy + shiftY[(m >> channelY) & 0xFF];
        if (image.contains(tx, ty))
            return pixels.at(tx, ty);
        switch (filter.mode) {
        case DisplacementMode::Wrap:
            tx = wrap(tx, image.x, image.width);
            ty = wrap(ty, image.y, image.height);
            return pixels.at(tx, ty);
        case DisplacementMode::Clamp:
            tx = std::clamp(tx, image.x, image.right() - 1);
            ty = std::clamp(ty, image.y, image.bottom() - 1);
            return pixels.at(tx, ty);
        case DisplacementMode::Ignore:
            return pixels.at(sx, sy);
        case DisplacementMode::Color:
            return outsideColor;
        }
        return outsideColor;
    };

    // Source pixels far enough from the picture's edges for the largest shifts need no checks;
    // there the shifts become offsets into the source rows, one table per axis (or one for both
    // when both axes read the same channel).
    const auto [lowX, highX] = range(shiftX);
    const auto [lowY, highY] = range(shiftY);
    const int insideLeft = image.x - lowX;
    const int insideRight = image.right() - highX;
    const int insideTop = image.y - lowY;
    const int insideBottom = image.bottom() - highY;
    const bool oneChannel = channelX == channelY;
    const std::ptrdiff_t stride = image.height > 1 ? pixels.row(image.y + 1) - pixels.row(image.y) : 0;
    std::array<std::ptrdiff_t, 256> offsetX{};
    std::array<std::ptrdiff_t, 256> offsetY{};
    for (std::size_t c = 0; c < 256; ++c) {
        offsetY[c] = shiftY[c] * stride;
        offsetX[c] = shiftX[c] + (oneChannel ? offsetY[c] : 0);
    }

    for (int y = 0; y < region.height; ++y) {
        const int sy = region.srcY + y;
        std::uint32_t* to = dest.data() + std::ptrdiff_t(region.dstY + y) * dest.width() + region.dstX;
        const std::uint32_t* from = pixels.row(sy);
        const int fromShift = region.srcX - image.x; // from[x + fromShift] is the undisplaced pixel
        const int my = sy - mapOriginY;
        const bool mapRow = map != nullptr && my >= 0 && my < map->height();
        if (!mapRow) {
            for (int x = 0; x < region.width; ++x)
                to[x] = from[x + fromShift] | forcedAlpha;
            continue;
        }
        const std::uint32_t* mapLine = map->data() + std::ptrdiff_t(my) * map->width();
        const int mapShift = region.srcX - mapOriginX; // mapLine[x + mapShift] lies under column x
        // Columns under the map, and the part of them needing no checks.
        const int mapBegin = std::clamp(-mapShift, 0, region.width);
        const int mapEnd = std::clamp(map->width() - mapShift, mapBegin, region.width);
        const bool insideRow = sy >= insideTop && sy < insideBottom;
        const int fastBegin = insideRow ? std::clamp(insideLeft - region.srcX, mapBegin, mapEnd) : mapBegin;
        const int fastEnd = insideRow ? std::clamp(insideRight - region.srcX, fastBegin, mapEnd) : mapBegin;

        for (int x = 0; x < mapBegin; ++x)
            to[x] = from[x + fromShift] | forcedAlpha;
        for (int x = mapBegin; x < fastBegin; ++x)
            to[x] = displaced(region.srcX + x, sy, mapLine[x + mapShift]) | forcedAlpha;
        if (oneChannel)
            displaceInside<true>(to, fastBegin, fastEnd, from, fromShift, mapLine, mapShift, offsetX.data(),
                                 offsetY.data(), channelX, channelY, forcedAlpha);
        else
            displaceInside<false>(to, fastBegin, fastEnd, from, fromShift, mapLine, mapShift, offsetX.data(),
                                  offsetY.data(), channelX, channelY, forcedAlpha);
        for (int x = fastEnd; x < mapEnd; ++x)
            to[x] = displaced(region.srcX + x, sy, mapLine[x + mapShift]) | forcedAlpha;
        for (int x = mapEnd; x < region.width; ++x)
            to[x] = from[x + fromShift] | forcedAlpha;
    }
    dest.touch();
}

} // namespace rt::pictures
