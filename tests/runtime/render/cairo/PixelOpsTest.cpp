/*
 * Checks the conversion between straight ARGB bitmaps and cairo's premultiplied surfaces, and the
 * colour operations that run on such surfaces. The packed-pixel functions are tested directly; the
 * rest go from bitmap to surface, are changed in place where an operation is under test, and come
 * back as a bitmap. Small tolerances appear wherever a colour passes through premultiplied storage
 * at partial alpha, because fewer levels are left there.
 */
#include "runtime/render/cairo/PixelOps.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace rt::render {
namespace {

TEST(PixelOps, PremultiplyAndBack) {
    struct Case {
        std::uint32_t straight;
        std::uint32_t premultiplied;
    };
    // Premultiplying scales each channel by alpha / 255: red 255 at alpha 0x80 becomes 0x80. These
    // values are chosen so that the way back is exact.
    const Case cases[] = {
        {0xFFFF8000, 0xFFFF8000}, // opaque: unchanged
        {0x80FF0000, 0x80800000}, // half red
        {0x40FFFFFF, 0x40404040}, {0x01FFFFFF, 0x01010101},
        {0x00123456, 0x00000000}, // fully transparent has no colour
    };
    for (const Case& c : cases) {
        EXPECT_EQ(premultiply(c.straight), c.premultiplied) << std::hex << c.straight;
        // At alpha 0 the colour is already lost, so there is nothing to recover and only the
        // forward direction is checked.
        if ((c.straight >> 24) != 0) {
            EXPECT_EQ(unpremultiply(c.premultiplied), c.straight) << std::hex << c.straight;
        }
    }
    EXPECT_EQ(unpremultiply(0), 0u);
}

TEST(PixelOps, BitmapSurfaceRoundTrip) {
    BitmapData picture(3, 2, true, 0);
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0x800000FF, 0x00000000, 0xC0123456, 0xFFFFFFFF};
    // Index i runs along the rows: i = 4 lands at column 1, row 1.
    for (int i = 0; i < 6; ++i)
        picture.setPixel32(i % 3, i / 3, colours[i]);
    const SurfacePtr surface = surfaceFromBitmap(picture);
    ASSERT_TRUE(surface);
    const auto back = bitmapFromSurface(surface.get());
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t got = back->getPixel32(i % 3, i / 3);
        EXPECT_EQ(got >> 24, colours[i] >> 24);
        for (int shift = 0; shift < 24; shift += 8) {
            // Premultiplied storage keeps about 8 bits of alpha-scaled colour.
            EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((colours[i] >> shift) & 0xFF)), 1)
                << std::hex << colours[i] << " became " << got;
        }
    }
}

TEST(PixelOps, OpaquePicturesIgnoreStoredAlpha) {
    BitmapData picture(1, 1, false, 0xFF336699);
    // Taking this zero alpha at its word would premultiply the colour away to black.
    picture.pixels()[0] = 0x00336699; // written around the class: still opaque
    const SurfacePtr surface = surfaceFromBitmap(picture);
    EXPECT_EQ(bitmapFromSurface(surface.get())->getPixel32(0, 0), 0xFF336699u);
}

std::uint32_t transformedPixel(std::uint32_t straight, const ColorTransform& ct) {
    // A single pixel makes a whole surface, so the operation is tested through its real entry
    // point, including both conversions.
    BitmapData one(1, 1, true, straight);
    const SurfacePtr surface = surfaceFromBitmap(one);
    applyColorTransform(surface.get(), ct);
    return bitmapFromSurface(surface.get())->getPixel32(0, 0);
}

TEST(PixelOps, ColorTransformPerPixel) {
    ColorTransform half;
    half.alphaMultiplier = 0.5;
    ColorTransform brighter;
    brighter.redOffset = 100;
    brighter.greenMultiplier = 2;
    ColorTransform showAll;
    showAll.alphaOffset = 255;
    struct Case {
        std::uint32_t in;
        ColorTransform ct;
        std::uint32_t out;
    };
    // Multipliers come before offsets and the sum is clamped: in the brighter case green is 160 *
    // 2 = 320 and red 160 + 100 = 260, and both end at 255 while blue is untouched.
    const Case cases[] = {
        {0xFF204060, ColorTransform::tint(0x00FF00), 0xFF00FF00}, // tint keeps alpha
        {0x80204060, ColorTransform::tint(0x00FF00), 0x8000FF00},
        {0xFF204060, half, 0x80204060},
        {0xFFA0A020, brighter, 0xFFFFFF20}, // clamped at 255
        {0x00000000, showAll, 0xFF000000},  // an alpha offset reaches empty pixels too
        {0xFF204060, ColorTransform{}, 0xFF204060},
    };
    for (const Case& c : cases) {
        const std::uint32_t got = transformedPixel(c.in, c.ct);
        EXPECT_LE(std::abs(int(got >> 24) - int(c.out >> 24)), 1) << std::hex << c.in << " -> " << got;
        // Colour gets a wider tolerance than alpha because at alpha 128 one stored level is worth
        // about two straight ones.
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((c.out >> shift) & 0xFF)), 2)
                << std::hex << c.in << " -> " << got;
    }
}

TEST(PixelOps, ColorMatrixPerPixel) {
    BitmapData one(2, 1, true, 0);
    one.setPixel32(0, 0, 0xFF804020);
    one.setPixel32(1, 0, 0x80FF0000);
    const SurfacePtr surface = surfaceFromBitmap(one);
    ColorMatrixFilter swapAndFade;
    // Red from blue, green from green, blue from red; alpha halved plus 10.
    swapAndFade.matrix = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.5, 10};
    applyColorMatrix(surface.get(), swapAndFade);
    const auto out = bitmapFromSurface(surface.get());
    const std::uint32_t first = out->getPixel32(0, 0), second = out->getPixel32(1, 0);
    // Exactly 137.5 before rounding, so this also fixes that halves go up.
    EXPECT_EQ(first >> 24, 138u); // 255 / 2 + 10
    EXPECT_LE(std::abs(int((first >> 16) & 0xFF) - 0x20), 1);
    EXPECT_LE(std::abs(int((first >> 8) & 0xFF) - 0x40), 1);
    EXPECT_LE(std::abs(int(first & 0xFF) - 0x80), 1);
    EXPECT_EQ(second >> 24, 74u); // 128 / 2 + 10
    // The premultiplied red would be only 128. The tolerance of 4 is needed because at alpha 74
    // one stored level equals 255 / 74, about 3.4 straight levels.
    EXPECT_LE(std::abs(int(second & 0xFF) - 0xFF), 4)
        << "blue took the straight red, not the premultiplied one";
}

} // namespace
} // namespace rt::render
