/*
 * Recolours a rectangle of a bitmap in place: the transform becomes tables once, then each pixel
 * in the clipped area is looked up and written back. An area that clips to nothing returns before
 * the tables are built.
 */
#include "runtime/render/pictures/BitmapColorTransform.h"

#include "runtime/render/pictures/ColorTransformTables.h"
#include "runtime/render/pictures/PixelRegion.h"

namespace rt::pictures {

void colorTransform(BitmapData& bitmap, const Rectangle& rect, const ColorTransform& transform) {
    const IntRect area = pixelBounds(rect, bitmap.width(), bitmap.height());
    if (area.empty())
        return;
    const ColorTransformTables tables(transform);
    // ORed into every result, so an opaque bitmap ignores whatever alpha the tables give.
    const std::uint32_t forcedAlpha = bitmap.transparent() ? 0 : 0xFF000000;
    for (int y = area.y; y < area.bottom(); ++y) {
        std::uint32_t* row = bitmap.data() + std::ptrdiff_t(y) * bitmap.width() + area.x;
        for (int x = 0; x < area.width; ++x)
            row[x] = tables.apply(row[x]) | forcedAlpha;
    }
    bitmap.touch();
}

} // namespace rt::pictures
