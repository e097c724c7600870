#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Geometry.h"

#include <cstdint>
#include <vector>

namespace rt::pictures {

/// A matrixX × matrixY kernel applied to each pixel's neighbourhood:
/// out(x, y) = Σ matrix[j·matrixX + i] · in(x + i − matrixX/2, y + j − matrixY/2) / divisor + bias,
/// the kernel's first entry weighing the top-left neighbour (no flip), the centre at
/// (matrixX/2, matrixY/2) rounded down.
struct ConvolutionFilter {
    /// Columns and rows, each clamped to 0..15. With either at 0 the filter copies the pixels.
    int matrixX = 0;
    int matrixY = 0;
    /// Row by row; missing entries count as 0, extra ones are ignored.
    std::vector<double> matrix;
    /// 0 acts as 1.
    double divisor = 1;
    /// Added after the division, in 0..255 units.
    double bias = 0;
    /// True: only red, green and blue are filtered (straight values) and each pixel keeps its alpha.
    /// False: alpha is filtered too, on premultiplied colours, so transparent neighbours do not
    /// bleed their hidden colour into the result.
    bool preserveAlpha = true;
    /// True: neighbours outside the picture repeat its edge pixels. False: they are `color` with `alpha`.
    bool clamp = true;
    /// 0xRRGGBB of the neighbours outside the picture when `clamp` is false.
    std::uint32_t color = 0;
    /// Their opacity, 0..1.
    double alpha = 0;
};

/// Filters `sourceRect` of `source` and writes it at `destPoint` of `dest` (which may be `source`).
/// "The picture" for the edge rule is `sourceRect` clipped to `source`. Results are rounded to the
/// nearest integer and clamped to 0..255; sums are computed in single precision.
void applyFilter(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                 const ConvolutionFilter& filter);

} // namespace rt::pictures
