#include "runtime/render/pictures/DisplacementMapFilter.h"

#include "runtime/render/pictures/PixelMath.h"
#include "runtime/render/pictures/PixelRegion.h"
#include "runtime/render/pictures/SourcePixels.h"

#include <algorithm>
#include <array>
#include <cmath>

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

    for (int y = 0; y < region.height; ++y) {
        const int sy = region.srcY + y;
        std::uint32_t* to = dest.data() + std::ptrdiff_t(region.dstY + y) * dest.width() + region.dstX;
        const int my = sy - mapOriginY;
        const bool mapRow = map != nullptr && my >= 0 && my < map->height();
        const std::uint32_t* mapLine = mapRow ? map->data() + std::ptrdiff_t(my) * map->width() : nullptr;
        for (int x = 0; x < region.width; ++x) {
            const int sx = region.srcX + x;
            const int mx = sx - mapOriginX;
            if (mapLine == nullptr || mx < 0 || mx >= map->width()) {
                to[x] = pixels.at(sx, sy) | forcedAlpha;
                continue;
            }
            const std::uint32_t m = mapLine[mx];
            int tx = sx + shiftX[(m >> channelX) & 0xFF];
            int ty = sy + shiftY[(m >> channelY) & 0xFF];
            std::uint32_t out = 0;
            if (image.contains(tx, ty)) {
                out = pixels.at(tx, ty);
            } else {
                switch (filter.mode) {
                case DisplacementMode::Wrap:
                    tx = wrap(tx, image.x, image.width);
                    ty = wrap(ty, image.y, image.height);
                    out = pixels.at(tx, ty);
                    break;
                case DisplacementMode::Clamp:
                    tx = std::clamp(tx, image.x, image.right() - 1);
                    ty = std::clamp(ty, image.y, image.bottom() - 1);
                    out = pixels.at(tx, ty);
                    break;
                case DisplacementMode::Ignore:
                    out = pixels.at(sx, sy);
                    break;
                case DisplacementMode::Color:
                    out = outsideColor;
                    break;
                }
            }
            to[x] = out | forcedAlpha;
        }
    }
    dest.touch();
}

} // namespace rt::pictures
