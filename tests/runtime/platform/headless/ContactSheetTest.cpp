/*
 * Writes pictures of one colour each and a broken file, has them tiled into one sheet, then
 * decodes the sheet and probes its size and a few pixels.
 */
#include "runtime/platform/headless/ContactSheet.h"

#include "runtime/render/pictures/ImageDecoder.h"
#include "runtime/render/pictures/PngCodec.h"
#include "tests/support/RuntimeFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rt::headless {
namespace {

namespace fs = std::filesystem;

class ContactSheetTest : public rt::testing::RuntimeTest {
protected:
    // The process id keeps test runs going on side by side out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("sheet-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    std::string picture(const std::string& name, std::uint32_t color) {
        const BitmapData stage(1280, 768, false, color);
        const auto png = pictures::encodePng(stage, pictures::PngCompression::Fast);
        const std::string path = (dir / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return path;
    }
};

TEST_F(ContactSheetTest, PicturesAreTiledInOrderAndUnreadableOnesLeaveAGreyTile) {
    const auto red = picture("a.png", 0xFFFF0000);
    const auto blue = picture("b.png", 0xFF0000FF);
    std::ofstream(dir / "broken.png") << "not a picture";
    const std::string out = (dir / "sheet.png").string();
    // Two columns of tiles 160 wide. A 1280 by 768 picture shrinks to an eighth, so tiles are 96
    // high, and three pictures take two rows.
    ASSERT_TRUE(writeContactSheet({red, blue, (dir / "broken.png").string()}, out, 2, 160));

    std::ifstream in(out, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    const auto sheet = pictures::decodeImage(bytes);
    ASSERT_TRUE(sheet);
    // With a gap of 8 around every tile the sheet is 8 + 2 * 168 = 344 wide and 8 + 2 * 104 = 216
    // high.
    EXPECT_EQ(sheet->width(), 8 + 2 * (160 + 8));
    EXPECT_EQ(sheet->height(), 8 + 2 * (96 + 8));
    // Probes the middle of the tile, (88, 56), well away from edges blurred by scaling. getPixel
    // leaves out the alpha byte.
    EXPECT_EQ(sheet->getPixel(8 + 80, 8 + 48), 0xFF0000u) << "first tile";
    EXPECT_EQ(sheet->getPixel(8 + 168 + 80, 8 + 48), 0x0000FFu) << "second tile, same row";
    EXPECT_EQ(sheet->getPixel(8 + 80, 8 + 104 + 48), 0xC9C3D6u) << "the unreadable picture";
    EXPECT_EQ(sheet->getPixel(2, 2), 0xFFFFFFu) << "white between tiles";
    EXPECT_TRUE(log.contains("cannot read"));
}

} // namespace
} // namespace rt::headless
