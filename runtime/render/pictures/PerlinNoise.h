#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Geometry.h"
#include "runtime/render/pictures/Channel.h"

#include <vector>

namespace rt::pictures {

struct PerlinNoiseOptions {
    /// The size in pixels of one noise cell across and down (the reciprocal of the base frequency).
    /// 0 or less gives no variation along that axis; below 1/256 acts as 1/256.
    double baseX = 0;
    double baseY = 0;
    /// Layers of noise, each at twice the frequency and half the weight of the one before;
    /// clamped to 0..24 (later layers would be below one colour step).
    int numOctaves = 1;
    int randomSeed = 0;
    /// True: the base frequencies are nudged so that a whole number of cells fits the bitmap and the
    /// noise wraps around, so the picture tiles without seams.
    bool stitch = false;
    /// True: fractal sum, (Σ noise · 255 + 255) / 2, grey on average. False: turbulence,
    /// Σ |noise| · 255, dark on average with bright veins.
    bool fractalNoise = false;
    /// Channels to fill, each with its own noise. Red, green and blue left out become 0; alpha left
    /// out becomes 255.
    ChannelSet channels = ChannelSet::rgb();
    /// True: one noise for red, green and blue together; alpha still follows `channels`.
    bool grayScale = false;
    /// One shift in pixels per octave, to scroll the layers; missing entries are (0, 0). Octave n
    /// samples the point (x + offsets[n].x, y + offsets[n].y). Clamped to ±10⁷.
    std::vector<Point> offsets{};
};

/// Fills the whole bitmap with gradient (Perlin) noise: the lattice, gradients and octave sum of
/// the classic turbulence function (the one SVG's feTurbulence describes), seeded with the
/// Park–Miller generator, sampled at whole pixel coordinates, rounded to the nearest integer.
/// An opaque bitmap stays opaque.
void perlinNoise(BitmapData& bitmap, const PerlinNoiseOptions& options);

} // namespace rt::pictures
