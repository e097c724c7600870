#pragma once

#include "runtime/core/BitmapData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rt::render::test {

/// How two pictures differ, on premultiplied channels.
struct PictureDiff {
    bool sameSize = true;
    int maxDelta = 0;     ///< largest channel difference
    double meanDelta = 0; ///< mean channel difference
    long pixelsOver = 0;  ///< pixels with a channel difference above the tolerance
};

/// Channel by channel, pixel by pixel.
PictureDiff comparePixels(const BitmapData& a, const BitmapData& b, int tolerance);

/// Antialiasing-tolerant comparison: a pixel of one picture matches when each channel lies within
/// the range of the other picture's 3 × 3 neighbourhood, widened by `tolerance` (so edges may move
/// by up to a pixel, colours may not change). Counts the pixels that fail either way.
long countNeighbourhoodMismatches(const BitmapData& a, const BitmapData& b, int tolerance);

/// The picture halved in both directions by averaging 2 × 2 blocks (premultiplied).
std::shared_ptr<BitmapData> halve(const BitmapData& picture);

/// Straight-alpha 0xAARRGGBB channel distance: the largest difference of A, R, G, B.
int channelDistance(std::uint32_t a, std::uint32_t b);

/// PNG files.
bool writePng(const BitmapData& picture, const std::string& path);
std::shared_ptr<BitmapData> readPng(const std::string& path);

/// Where the reference pictures live.
std::string goldenPath(const std::string& name);
/// True when the run should rewrite the reference pictures (SUDSWORTH_UPDATE_GOLDEN=1).
bool updatingGoldens();

} // namespace rt::render::test
