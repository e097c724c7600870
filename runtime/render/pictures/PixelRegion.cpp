/*
 * Converts floating-point rectangles and points to whole pixels that lie inside the bitmaps.
 * PixelRegion::map clips against the source first and the destination second, shifting source and
 * destination positions together so that they keep naming the same pixel.
 */
#include "runtime/render/pictures/PixelRegion.h"

#include <algorithm>
#include <cmath>

namespace rt::pictures {

namespace {
// Far outside any bitmap (at most 8192 pixels a side) yet with room to add sizes without overflow.
constexpr double kCoordinateLimit = 1 << 28;

// Built on pixelFloor to share its NaN and range handling: 2.25 becomes -floor(-2.25) = 3.
int pixelCeil(double v) {
    return -pixelFloor(-v);
}
} // namespace

int pixelFloor(double v) {
    // std::clamp would let a NaN through, and converting that to int is undefined.
    if (std::isnan(v))
        return 0;
    return int(std::floor(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

IntRect pixelBounds(const Rectangle& r, int width, int height) {
    const int x0 = std::max(0, pixelFloor(r.x));
    const int y0 = std::max(0, pixelFloor(r.y));
    const int x1 = std::min(width, pixelCeil(r.x + r.width));
    const int y1 = std::min(height, pixelCeil(r.y + r.height));
    // A rectangle outside the bitmap gives a negative span: x 20 in a width of 10 makes 10 - 20,
    // stored as 0.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRegion PixelRegion::map(const BitmapData& source, const Rectangle& sourceRect, const BitmapData& dest,
                             Point destPoint) {
    PixelRegion region;
    region.image = pixelBounds(sourceRect, source.width(), source.height());
    if (region.image.empty())
        return region;
    // Clipping the left or top of the source moves where the rest lands.
    int dstX = pixelFloor(destPoint.x) + (region.image.x - pixelFloor(sourceRect.x));
    int dstY = pixelFloor(destPoint.y) + (region.image.y - pixelFloor(sourceRect.y));
    int srcX = region.image.x;
    int srcY = region.image.y;
    int width = region.image.width;
    int height = region.image.height;
    // With dstX = -3 the first three columns are dropped: srcX grows by 3 and width shrinks by 3.
    if (dstX < 0) {
        srcX -= dstX;
        width += dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        srcY -= dstY;
        height += dstY;
        dstY = 0;
    }
    width = std::min(width, dest.width() - dstX);
    height = std::min(height, dest.height() - dstY);
    if (width <= 0 || height <= 0)
        return region;
    region.srcX = srcX;
    region.srcY = srcY;
    region.dstX = dstX;
    region.dstY = dstY;
    region.width = width;
    region.height = height;
    return region;
}

} // namespace rt::pictures
