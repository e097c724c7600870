#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/render/pictures/PixelRegion.h"

#include <cstdint>
#include <vector>

namespace rt::pictures {

/// Read access to a rectangle of a source bitmap while an operation writes into a destination.
/// When source and destination are the same bitmap the rectangle is copied first, so writes never
/// change what is still to be read. Built once per operation, never per pixel.
class SourcePixels {
public:
    /// Whether an operation that reads exactly the pixel it writes may skip the copy.
    enum class Reads { SamePixelOnly, Neighbours };

    /// Reads `area` (inside `source`) for an operation that writes `region`. A copy is made only when
    /// `source` is `dest` and a write could land on a pixel that is still to be read.
    SourcePixels(const BitmapData& source, const BitmapData& dest, const PixelRegion& region, IntRect area,
                 Reads reads);

    /// The pixels of row `y` (absolute source coordinates) from column `area.x` on.
    const std::uint32_t* row(int y) const { return m_base + std::ptrdiff_t(y - m_area.y) * m_stride; }
    /// The pixel at absolute source coordinates inside `area`.
    std::uint32_t at(int x, int y) const { return row(y)[x - m_area.x]; }

private:
    IntRect m_area;
    std::vector<std::uint32_t> m_copy;
    const std::uint32_t* m_base = nullptr;
    std::ptrdiff_t m_stride = 0;
};

} // namespace rt::pictures
