#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Geometry.h"

namespace rt::pictures {

/// A rectangle of whole pixels.
struct IntRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool contains(int px, int py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

/// A coordinate turned into a pixel index: floored, NaN as 0, clamped far outside any bitmap so
/// the conversion to int is always defined.
int pixelFloor(double v);

/// The pixels a rectangle touches (left and top floored, right and bottom rounded up, the same rule
/// as `BitmapData::fillRect`), clipped to a `width` × `height` bitmap.
IntRect pixelBounds(const Rectangle& r, int width, int height);

/// Where the pixels go when an operation reads `sourceRect` of one bitmap and writes it at
/// `destPoint` of another, as the copy and filter operations of this module do.
struct PixelRegion {
    /// `sourceRect` clipped to the source bitmap: the picture that edge, clamp and wrap rules see.
    IntRect image;
    /// The part of `image` that lands inside the destination, and where it lands.
    int srcX = 0;
    int srcY = 0;
    int dstX = 0;
    int dstY = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }

    /// The source rectangle is clipped to the source, the destination rectangle (destPoint, floored,
    /// plus the size) to the destination; the two clippings are kept in step.
    static PixelRegion map(const BitmapData& source, const Rectangle& sourceRect, const BitmapData& dest,
                           Point destPoint);
};

} // namespace rt::pictures
