/*
 * Draws window icons from SVG files and examines the result. One test checks size, outline and
 * opacity of the game's icon at single pixels; the other gives a damaged file and a missing one
 * and expects no picture. Both capture the log, which must stay empty for the good icon and name
 * the trouble for the others.
 */
#include "runtime/platform/sdl/WindowIcon.h"

#include "tests/support/RuntimeFixture.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace rt::sdl {
namespace {

// Keeps the alpha byte on top, so `>> 24` gives the opacity and an opaque colour reads 0xFFRRGGBB.
std::uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel,
                cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4,
                4);
    return pixel;
}

TEST(WindowIconTest, TheGamesIconIsARoundedTileWithAPlumOutline) {
    rt::testing::LogCapture log;
    const render::SurfacePtr icon = WindowIcon::draw(SUDSWORTH_ICON_PATH, 64);
    ASSERT_TRUE(icon);
    EXPECT_EQ(cairo_image_surface_get_width(icon.get()), 64);
    EXPECT_EQ(cairo_image_surface_get_height(icon.get()), 64);
    EXPECT_EQ(pixelAt(icon.get(), 1, 1) >> 24, 0u) << "the tile's corners are rounded off";
    EXPECT_EQ(pixelAt(icon.get(), 32, 1), 0xFF2E2545u) << "the tile's outline";
    EXPECT_EQ(pixelAt(icon.get(), 32, 32) >> 24, 0xFFu) << "the middle is opaque";
    EXPECT_TRUE(log.lines().empty()) << log.lines().front(); // nothing in it the loader skips
}

TEST(WindowIconTest, AFileThatCannotBeReadGivesNoIconAndALogLine) {
    rt::testing::LogCapture log;
    const auto broken = std::filesystem::temp_directory_path() / "sudsworth-broken-icon.svg";
    // The temporary stream closes at the end of this statement, so the cut-off text is in the file
    // before draw() reads it.
    std::ofstream(broken) << "<svg><circle r=";
    EXPECT_FALSE(WindowIcon::draw(broken.string()));
    EXPECT_FALSE(WindowIcon::draw((broken.parent_path() / "no-such-icon.svg").string()));
    EXPECT_TRUE(log.contains("[window] the icon cannot be read"));
    std::filesystem::remove(broken);
}

} // namespace
} // namespace rt::sdl
