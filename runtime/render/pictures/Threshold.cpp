/*
 * Compares masked source pixels with a masked limit, writes a colour where the comparison holds
 * and counts those pixels. threshold() clips the rectangles, guards against overlapping reads and
 * picks the comparison once, then run() loops over the rows with it built in.
 */
#include "runtime/render/pictures/Threshold.h"

#include "runtime/render/pictures/PixelRegion.h"
#include "runtime/render/pictures/SourcePixels.h"

#include <functional>

namespace rt::pictures {

namespace {

// The inputs of run(), with the mask already applied to `limit` so the loop masks only the pixel.
struct Job {
    std::uint32_t limit;
    std::uint32_t color;
    std::uint32_t mask;
    // 0xFF000000 for an opaque destination, otherwise 0; OR-ing it in needs no branch.
    std::uint32_t forcedAlpha;
    bool copySource;
};

// One instantiation per comparison, so the loop carries no switch.
template <typename Compare>
std::int64_t run(BitmapData& dest, const SourcePixels& pixels, const PixelRegion& region, const Job& job) {
    const Compare compare;
    // Locals, so the stores through `to` cannot alias them and the loop vectorises.
    const std::uint32_t color = job.color | job.forcedAlpha;
    const std::uint32_t mask = job.mask;
    const std::uint32_t limit = job.limit;
    const std::uint32_t forcedAlpha = job.forcedAlpha;
    const bool copySource = job.copySource;
    const int width = region.width;
    std::int64_t passed = 0;
    for (int y = 0; y < region.height; ++y) {
        const std::uint32_t* from = pixels.row(region.srcY + y);
        std::uint32_t* to = dest.data() + std::ptrdiff_t(region.dstY + y) * dest.width() + region.dstX;
        // A 32-bit count matches the pixel width, which suits vector code; the 64-bit total is
        // updated once per row.
        std::uint32_t rowPassed = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = from[x];
            const bool hit = compare(p & mask, limit);
            rowPassed += hit ? 1 : 0;
            // A kept pixel is written back unchanged, so the store happens for each pixel without
            // a condition.
            const std::uint32_t miss = copySource ? p | forcedAlpha : to[x];
            to[x] = hit ? color : miss;
        }
        passed += rowPassed;
    }
    return passed;
}

} // namespace

// Matches the exact text: surrounding spaces give nullopt.
std::optional<ThresholdOperation> parseThresholdOperation(std::string_view text) {
    if (text == "<")
        return ThresholdOperation::Less;
    if (text == "<=")
        return ThresholdOperation::LessOrEqual;
    if (text == ">")
        return ThresholdOperation::Greater;
    if (text == ">=")
        return ThresholdOperation::GreaterOrEqual;
    if (text == "==")
        return ThresholdOperation::Equal;
    if (text == "!=")
        return ThresholdOperation::NotEqual;
    return std::nullopt;
}

std::int64_t threshold(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect,
                       Point destPoint, ThresholdOperation operation, std::uint32_t thresholdValue,
                       std::uint32_t color, std::uint32_t mask, ThresholdMiss miss) {
    const PixelRegion region = PixelRegion::map(source, sourceRect, dest, destPoint);
    if (region.empty())
        return 0;
    // Each result depends only on the source pixel at the same offset, so thresholding a bitmap
    // onto itself in place needs no copy, while a shifted one gets it.
    const SourcePixels pixels(source, dest, region, {region.srcX, region.srcY, region.width, region.height},
                              SourcePixels::Reads::SamePixelOnly);
    // With mask 0x00FF0000 and threshold 0x12345678 the limit is 0x00340000, so only red is
    // compared.
    const Job job{thresholdValue & mask, color, mask, dest.transparent() ? 0u : 0xFF000000u,
                  miss == ThresholdMiss::CopySource};
    std::int64_t passed = 0;
    switch (operation) {
    case ThresholdOperation::Less:
        passed = run<std::less<std::uint32_t>>(dest, pixels, region, job);
        break;
    case ThresholdOperation::LessOrEqual:
        passed = run<std::less_equal<std::uint32_t>>(dest, pixels, region, job);
        break;
    case ThresholdOperation::Greater:
        passed = run<std::greater<std::uint32_t>>(dest, pixels, region, job);
        break;
    case ThresholdOperation::GreaterOrEqual:
        passed = run<std::greater_equal<std::uint32_t>>(dest, pixels, region, job);
        break;
    case ThresholdOperation::Equal:
        passed = run<std::equal_to<std::uint32_t>>(dest, pixels, region, job);
        break;
    case ThresholdOperation::NotEqual:
        passed = run<std::not_equal_to<std::uint32_t>>(dest, pixels, region, job);
        break;
    }
    // Runs even when nothing passed, since CopySource may still have changed pixels.
    dest.touch();
    return passed;
}

} // namespace rt::pictures
