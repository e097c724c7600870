/*
 * Chooses whether reads go straight to the source bitmap or to a private copy, and expresses both
 * as a base pointer and a stride so that row() and at() need no branch.
 */
#include "runtime/render/pictures/SourcePixels.h"

#include <algorithm>

namespace rt::pictures {

SourcePixels::SourcePixels(const BitmapData& source, const BitmapData& dest, const PixelRegion& region,
                           IntRect area, Reads reads)
    : m_area(area) {
    const bool aliased = &source == &dest;
    const bool sameSpot = region.srcX == region.dstX && region.srcY == region.dstY;
    // Reading and writing the same spot is harmless only when no neighbour is read.
    const bool mustCopy = aliased && !(reads == Reads::SamePixelOnly && sameSpot);
    if (!mustCopy || area.empty()) {
        m_base = source.data() + std::ptrdiff_t(area.y) * source.width() + area.x;
        m_stride = source.width();
        return;
    }
    m_copy.resize(std::size_t(area.width) * std::size_t(area.height));
    for (int y = 0; y < area.height; ++y) {
        const std::uint32_t* from = source.data() + std::ptrdiff_t(area.y + y) * source.width() + area.x;
        std::copy_n(from, area.width, m_copy.begin() + std::ptrdiff_t(y) * area.width);
    }
    // Copied rows are packed, so the stride becomes the area's width.
    m_base = m_copy.data();
    m_stride = area.width;
}

} // namespace rt::pictures
