#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/DisplayObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace game {

/// Which side of the outline a glow is drawn on.
enum class GlowSide { Outer, Inner };

/// Picture effects for display objects and bitmaps. Every operation is static. The bitmap
/// operations read a bitmap of 0xAARRGGBB pixels and return a new one; the source is never
/// changed. An "RGB value" is red × 65536 + green × 256 + blue, and writing one into a pixel keeps
/// that pixel's alpha. Results have the source's size and, unless said otherwise, its transparency.
class DisplayObjectFilter {
public:
    /// A 4 × 5 colour matrix, rows for output red, green, blue and alpha over input red, green,
    /// blue, alpha and an offset in colour units.
    using ColorMatrix = std::array<double, 20>;
    /// A 3 × 3 convolution kernel, row by row.
    using Kernel = std::array<double, 9>;
    /// Uniform random numbers in [0, 1), for `noiseFilter`.
    using UniformRandom = std::function<double()>;
    /// Draws a display object (with its children) into a new bitmap in its own coordinates:
    /// local (0, 0) at pixel (0, 0), the object's own transform not applied. Null when it cannot.
    using ObjectDrawer = std::function<std::shared_ptr<rt::BitmapData>(const rt::DisplayObject&)>;

    // clang-format off
    static constexpr ColorMatrix DIGITAL_NEGATIVE_MATRIX{
        -1, 0, 0, 0, 255,
        0, -1, 0, 0, 255,
        0, 0, -1, 0, 255,
        0, 0, 0, 1, 1};
    static constexpr ColorMatrix GRAY_SCALE_MATRIX{
        0.3086, 0.6094, 0.082, 0, 0,
        0.3086, 0.6094, 0.082, 0, 0,
        0.3086, 0.6094, 0.082, 0, 0,
        0, 0, 0, 1, 0};
    static constexpr Kernel EDGE_DETECT_MATRIX{
        0, -1, 0,
        -1, 4, -1,
        0, -1, 0};
    static constexpr Kernel SHARPEN_MATRIX{
        0, -1, 0,
        -1, 5, -1,
        0, -1, 0};
    // clang-format on

    /// The emboss kernel of strength `value`: −value, −1, 0 / −1, 1, 1 / 0, 1, value.
    static constexpr Kernel getEmbossMatrix(double value) { return {-value, -1, 0, -1, 1, 1, 0, 1, value}; }

    /// Replaces the object's filters with one colour-matrix filter of GRAY_SCALE_MATRIX.
    static void gray(rt::DisplayObject& object);

    /// Starts an endless pulsing glow on the object (which must be owned by a shared pointer; the
    /// glow never keeps it alive): the blur grows to blurMax in 0.1 s, then swings between blurMin
    /// and blurMax, 1 s each way, on the runtime clock. A new call replaces a running glow.
    static void gradualGlow(rt::DisplayObject& object, int blurMin, int blurMax, std::uint32_t color,
                            double alpha = 1, double strength = 2, GlowSide inner = GlowSide::Outer);
    /// Stops every tween of the object, the pulsing glow included, and fades its glow filter out
    /// over 0.1 s; the glow filter is then taken off the object's filter list.
    static void removeGradualGlow(rt::DisplayObject& object);

    /// Squares of block × block pixels from the top left, each filled with the average RGB value of
    /// its pixels inside the bitmap, as a 32-bit value with alpha 0: transparent on a transparent
    /// bitmap, the opaque average on an opaque one. A block below 1 acts as 1 (logged).
    static std::shared_ptr<rt::BitmapData> mosaicFilter(const rt::BitmapData& bitmap, int block = 5);

    /// A transparent bitmap of the object's width × height showing the object blown up into blocks
    /// of 1 ÷ scale pixels (scale clamped to 0.0001..1): the object is drawn, with its own transform
    /// scaled by scale, into a small bitmap, which is drawn back with its scale set to 1 ÷ scale.
    /// A Bitmap object is drawn from its pixels; other objects need the drawer given to
    /// `setObjectDrawer` (without one the result stays transparent, logged).
    static std::shared_ptr<rt::BitmapData> mosaicFilter2(const rt::DisplayObject& object, double scale);
    /// The same for a picture shown at the origin with no transform of its own.
    static std::shared_ptr<rt::BitmapData> mosaicFilter2(const rt::BitmapData& picture, double scale);
    /// Sets how `mosaicFilter2` draws display objects that are not Bitmaps (the game sets it once).
    static void setObjectDrawer(ObjectDrawer drawer);

    /// Adds one n = int(r × degree × 2) − degree per pixel, r uniform in [0, 1), to red, green and
    /// blue, each clamped to 0..255.
    static std::shared_ptr<rt::BitmapData> noiseFilter(const rt::BitmapData& bitmap, int degree = 128);
    /// The same with the random numbers taken from `random`, one per pixel, row by row.
    static std::shared_ptr<rt::BitmapData> noiseFilter(const rt::BitmapData& bitmap, int degree,
                                                       const UniformRandom& random);

    /// A pencil sketch of a grey picture: each pixel whose red differs from the red of its lower-right
    /// neighbour by threshold or more becomes 0x222222, others 0xFFFFFF; the last row and column
    /// keep their colours.
    static std::shared_ptr<rt::BitmapData> sketchFilter(const rt::BitmapData& bitmap, int threshold = 5);

    /// Pixels moved by fine Perlin noise (cells of 3 pixels, seed 1), up to ±scale ÷ 2 pixels;
    /// pixels moved in from outside become transparent black.
    static std::shared_ptr<rt::BitmapData> waterColorFilter(const rt::BitmapData& bitmap, double scaleX = 5,
                                                            double scaleY = 5);
    /// The same with random noise (seed 888888) for the map: a grainy diffusion.
    static std::shared_ptr<rt::BitmapData> diffuseFilter(const rt::BitmapData& bitmap, double scaleX = 5,
                                                         double scaleY = 5);

    /// Every pixel but the last row and column takes the RGB value of the source pixel at radius
    /// (dx² + dy²) ÷ max(targetX, targetY) in the same direction from the target, clamped into
    /// the bitmap.
    static std::shared_ptr<rt::BitmapData> spherizeFilter(const rt::BitmapData& bitmap, int targetX,
                                                          int targetY);
    /// The same with the radius degree × ⁴√(dx² + dy²).
    static std::shared_ptr<rt::BitmapData> pinchFilter(const rt::BitmapData& bitmap, int targetX, int targetY,
                                                       double degree = 16);

    /// Brightens a disc around the target: a pixel at distance d below radius gets
    /// int(power × (radius − d) ÷ radius) added to red, green and blue (kept in 0..255).
    /// A radius of 0 means max(width, height).
    static std::shared_ptr<rt::BitmapData> lightingFilter(const rt::BitmapData& bitmap, int targetX,
                                                          int targetY, double radius = 0, double power = 128);

    /// A transparent-capable result, opaque black (0xFF000000) except where the source's whole ARGB
    /// value is above the opaque grey of `threshold` (clamped to 0..255): those are 0x00FFFFFF.
    static std::shared_ptr<rt::BitmapData> thresholdFilter(const rt::BitmapData& bitmap, int threshold = 128);

    /// An oil painting: each pixel takes the average colour of the most common grey level (of
    /// coarseness + 1) in the (2 × brushSize + 1)² window around it, the lowest level winning ties;
    /// levels of pixels already painted are read from their painted red. Negative arguments act as 0
    /// (logged).
    static std::shared_ptr<rt::BitmapData> oilPaintingFilter(const rt::BitmapData& bitmap, int brushSize = 1,
                                                             int coarseness = 32);

    /// A sepia-like old photo: greyed with GRAY_SCALE_MATRIX, then red × 0.94, green × 0.9,
    /// blue × 0.8 and alpha × 0.8.
    static std::shared_ptr<rt::BitmapData> oldPictureFilter(const rt::BitmapData& bitmap);
};

} // namespace game
