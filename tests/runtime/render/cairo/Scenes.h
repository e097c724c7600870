#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Stage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt::render::test {

/// A point of the stage and the straight-alpha colour expected there.
struct Probe {
    double x = 0; ///< stage coordinates
    double y = 0;
    std::uint32_t argb = 0;
    int tolerance = 3;
    std::string what;
};

/// A small stage that shows one feature, with the colours it must have at a few points.
struct Scene {
    std::string name;
    std::function<std::shared_ptr<Stage>()> build;
    std::vector<Probe> probes;
};

/// The golden-picture scenes (pictures are 640 × 384: half the stage).
const std::vector<Scene>& goldenScenes();

/// A checkerboard of `cells` × `cells` squares of `cell` pixels, in two colours.
std::shared_ptr<BitmapData> checker(int cells, int cell, std::uint32_t a, std::uint32_t b);

/// The foam bubble art: a circle with a radial gradient and an outline, and a highlight ellipse.
std::shared_ptr<const Graphics> bubbleArt();

// The palette.
inline constexpr std::uint32_t kPlum = 0x2E2545;
inline constexpr std::uint32_t kSky = 0x7FD3F7;
inline constexpr std::uint32_t kGrass = 0x8BD46E;
inline constexpr std::uint32_t kSun = 0xFFD23F;
inline constexpr std::uint32_t kCoral = 0xFF6B6B;
inline constexpr std::uint32_t kOrange = 0xFF9F43;
inline constexpr std::uint32_t kMint = 0x1DD3B0;
inline constexpr std::uint32_t kLavender = 0xA77BF3;
inline constexpr std::uint32_t kCream = 0xFFF6E5;

} // namespace rt::render::test
