// Pictures from the service and the cache: PNG and JPEG only, and no larger than allowed, known
// from the file's header before anything is decoded.

#include "game/crosspromo/utils/ServicePictures.h"

#include "runtime/core/BitmapData.h"
#include "runtime/render/pictures/JpegCodec.h"
#include "runtime/render/pictures/PngCodec.h"

#include <gtest/gtest.h>

namespace game::crosspromo {
namespace {

TEST(ServicePicturesTest, PngAndJpegPicturesAreDecodedWithTheirSizeKnownFirst) {
    const rt::BitmapData picture(30, 20, true, 0xFFFF8800);
    const auto png = rt::pictures::encodePng(picture);
    const auto jpeg = rt::pictures::encodeJpeg(picture, 90);
    for (const auto* bytes : {&png, &jpeg}) {
        const auto size = announcedPictureSize(*bytes);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 30);
        EXPECT_EQ(size->height, 20);
        const auto decoded = decodeServicePicture(*bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width(), 30);
    }
}

TEST(ServicePicturesTest, AnythingElseOrAnythingTooLargeIsRefused) {
    std::vector<std::uint8_t> huge = rt::pictures::encodePng(rt::BitmapData(4, 4));
    // The header announces 4100 x 4100: refused before any pixel memory is taken.
    huge[18] = 0x10;
    huge[22] = 0x10;
    EXPECT_EQ(announcedPictureSize(huge)->width, 4100);
    EXPECT_FALSE(decodeServicePicture(huge));

    const std::string gif = "GIF89a....";
    EXPECT_FALSE(decodeServicePicture({reinterpret_cast<const std::uint8_t*>(gif.data()), gif.size()}));
    std::vector<std::uint8_t> truncated = rt::pictures::encodePng(rt::BitmapData(4, 4));
    truncated.resize(30);
    EXPECT_FALSE(decodeServicePicture(truncated));
    const std::vector<std::uint8_t> jpegStart{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01};
    EXPECT_FALSE(announcedPictureSize(jpegStart));
    std::vector<std::uint8_t> tooMany(kMaxPictureBytes + 1, 0);
    EXPECT_FALSE(decodeServicePicture(tooMany));
}

} // namespace
} // namespace game::crosspromo
