/*
 * Checks the colour transform's arithmetic on exact pixel values, then its clipping and its
 * handling of bitmaps without alpha.
 */
#include "runtime/render/pictures/BitmapColorTransform.h"

#include "PictureTestSupport.h"

#include <gtest/gtest.h>

namespace rt::pictures {
namespace {

using testing::bitmapOf;
using testing::pixelsOf;

TEST(BitmapColorTransform, MultipliesAddsRoundsAndClamps) {
    BitmapData b = bitmapOf(2, 1, {0xFFFFFFFF, 0x80102030});
    ColorTransform t;
    t.redMultiplier = 0.5; // 255 → 127.5 → 128; 16 → 8
    t.greenOffset = 240;   // clamps at 255
    t.blueMultiplier = 2;  // 255 → 510 → 255; 48 → 96
    t.alphaMultiplier = 0.5;
    t.alphaOffset = -10; // 255 → 117.5 → 118; 128 → 54
    colorTransform(b, b.rect(), t);
    EXPECT_EQ(pixelsOf(b), (std::vector<std::uint32_t>{0x7680FFFF, 0x3608FF60}));
}

// The rectangle runs to column 6 of a 3-pixel row, so it is clipped, and column 0 keeps its grey.
// Red becomes 128 + 255, clamped to 255; alpha would become 0 but stays 255.
TEST(BitmapColorTransform, OnlyTouchesTheRectangleAndKeepsOpaqueBitmapsOpaque) {
    BitmapData b(3, 1, false, 0xFF808080);
    ColorTransform t;
    t.alphaMultiplier = 0;
    t.redOffset = 255;
    colorTransform(b, {1, 0, 5, 1}, t);
    EXPECT_EQ(pixelsOf(b), (std::vector<std::uint32_t>{0xFF808080, 0xFFFF8080, 0xFFFF8080}));
}

} // namespace
} // namespace rt::pictures
