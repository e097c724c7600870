/*
 * Checks which picture sizes are accepted and how pixel access behaves at the edges and in opaque
 * pictures.
 */
#include "runtime/core/BitmapData.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

TEST(BitmapDataTest, OnlyPicturesWithinTheSideLimitFit) {
    struct Case {
        std::int64_t width, height;
        bool fits;
    };
    // 16384 x 2 has far fewer pixels than 8192 x 8192 and is still refused, so the limit is on
    // each side, not the area.
    const Case cases[] = {{1, 1, true},   {8192, 8192, true}, {16384, 2, false},      {2, 16384, false},
                          {0, 10, false}, {10, -1, false},    {100000, 100000, false}};
    for (const Case& c : cases)
        EXPECT_EQ(BitmapData::fits(c.width, c.height), c.fits) << c.width << " x " << c.height;
}

TEST(BitmapDataTest, PixelsOutsideReadAsZeroAndOpaquePicturesStayOpaque) {
    BitmapData opaque(4, 3, false, 0xFF102030);
    // An opaque picture forces alpha to FF, so 0x00ABCDEF reads back as 0xFFABCDEF.
    opaque.setPixel32(1, 1, 0x00ABCDEF);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFABCDEFu);
    EXPECT_EQ(opaque.getPixel32(4, 0), 0u);
    EXPECT_EQ(opaque.getPixel32(-1, 0), 0u);
    opaque.setPixel32(9, 9, 0xFFFFFFFF); // ignored
    EXPECT_EQ(opaque.getPixel(0, 0), 0x102030u);
}

} // namespace
} // namespace rt
