/*
 * Copies a rectangle of pixels between bitmaps, either directly or with its alpha scaled by a
 * second bitmap. Both versions first map the request to a region and return without touching the
 * destination if that is empty. They then read the source through SourcePixels, write row by row
 * and call touch() once at the end. Colours are stored unscaled by alpha, so masking changes only
 * the top byte of a pixel.
 */
#include "runtime/render/pictures/CopyPixels.h"

#include "runtime/render/pictures/PixelMath.h"
#include "runtime/render/pictures/PixelRegion.h"
#include "runtime/render/pictures/SourcePixels.h"

#include <algorithm>

namespace rt::pictures {

namespace {

std::uint32_t* destRow(BitmapData& dest, const PixelRegion& region, int y) {
    return dest.data() + std::ptrdiff_t(region.dstY + y) * dest.width() + region.dstX;
}

} // namespace

void copyPixels(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                AlphaMerge merge) {
    const PixelRegion region = PixelRegion::map(source, sourceRect, dest, destPoint);
    if (region.empty())
        return;
    const SourcePixels pixels(source, dest, region, {region.srcX, region.srcY, region.width, region.height},
                              SourcePixels::Reads::SamePixelOnly);
    // ORed into each written pixel: 0 leaves its alpha as computed, 0xFF000000 raises it to 255
    // for an opaque destination.
    const std::uint32_t forcedAlpha = dest.transparent() ? 0 : 0xFF000000;
    // An opaque source hides whatever it is drawn over, so blending it equals replacing and the
    // plain copy loops serve.
    const bool blend = merge == AlphaMerge::Blend && source.transparent();
    const int width = region.width; // a local: stores through `to` could alias the region
    for (int y = 0; y < region.height; ++y) {
        const std::uint32_t* from = pixels.row(region.srcY + y);
        std::uint32_t* to = destRow(dest, region, y);
        if (blend) {
            for (int x = 0; x < width; ++x)
                to[x] = px::blendOver(to[x], from[x]) | forcedAlpha;
        } else if (forcedAlpha == 0) {
            std::copy_n(from, width, to);
        } else {
            for (int x = 0; x < width; ++x)
                to[x] = from[x] | forcedAlpha;
        }
    }
    dest.touch();
}

void copyPixels(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                const BitmapData& alphaSource, Point alphaPoint, AlphaMerge merge) {
    const PixelRegion region = PixelRegion::map(source, sourceRect, dest, destPoint);
    if (region.empty())
        return;
    const SourcePixels pixels(source, dest, region, {region.srcX, region.srcY, region.width, region.height},
                              SourcePixels::Reads::SamePixelOnly);
    // The alpha source is read after some writes too when it is the destination; copy it like the source.
    const int alphaX0 = pixelFloor(alphaPoint.x) + (region.srcX - pixelFloor(sourceRect.x));
    // Adds however far the region starts inside the requested rectangle, so the mask stays aligned
    // after clipping: with sourceRect.y at -3 and region.srcY at 0, the first row uses mask row
    // alphaPoint.y + 3.
    const int alphaY0 = pixelFloor(alphaPoint.y) + (region.srcY - pixelFloor(sourceRect.y));
    const IntRect alphaArea =
        pixelBounds({double(alphaX0), double(alphaY0), double(region.width), double(region.height)},
                    alphaSource.width(), alphaSource.height());
    const SourcePixels alphas(alphaSource, dest, region, alphaArea, SourcePixels::Reads::Neighbours);

    const std::uint32_t forcedAlpha = dest.transparent() ? 0 : 0xFF000000;
    for (int y = 0; y < region.height; ++y) {
        const std::uint32_t* from = pixels.row(region.srcY + y);
        std::uint32_t* to = destRow(dest, region, y);
        const int ay = alphaY0 + y;
        for (int x = 0; x < region.width; ++x) {
            const int ax = alphaX0 + x;
            // The bounds test must come before the read; a spot outside the mask yields alpha 0.
            const std::uint32_t maskAlpha = alphaArea.contains(ax, ay) ? px::alpha(alphas.at(ax, ay)) : 0;
            const std::uint32_t p = from[x];
            // An opaque source counts as 255, leaving the mask's alpha alone; otherwise 128 under
            // a mask of 128 gives 128 * 128 / 255, about 64.
            const std::uint32_t a = px::div255((source.transparent() ? px::alpha(p) : 255) * maskAlpha);
            const std::uint32_t masked = (p & 0xFFFFFF) | (a << 24);
            to[x] = (merge == AlphaMerge::Blend ? px::blendOver(to[x], masked) : masked) | forcedAlpha;
        }
    }
    dest.touch();
}

} // namespace rt::pictures
