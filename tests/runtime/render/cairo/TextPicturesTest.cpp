// Text fields drawn by the renderer in the scripts the game shows, against reference pictures.

#include "runtime/core/Stage.h"
#include "runtime/render/cairo/Renderer.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextFieldPainter.h"
#include "tests/runtime/render/cairo/TestPictures.h"

#include <gtest/gtest.h>

namespace rt::render {
namespace {

using namespace test;

TEST(TextPicturesTest, EveryScriptIsShapedAsInItsReference) {
    // The painter is registered before the stage is rendered, since every picture below comes from
    // text fields.
    rt::text::registerTextFieldPainter();
    struct Line {
        const char* text;
        const char* font;
    };
    const Line lines[] = {
        {"Sudsworth: wash, dry, shine!", "Comfortaa"}, // Latin, the game's own face
        {"المزيد من الألعاب", "_sans"},                // Arabic, right to left
        {"เกมเพิ่มเติม", "_sans"},                        // Thai
        {"और खेल", "_sans"},                            // Devanagari
        {"更多游戏", "_sans"},                         // Chinese
    };
    Stage stage;
    // Rows start at 30, 175, 320, 465 and 610. Boxes are 120 high on a pitch of 145, so 25 units
    // stay free between them and a line cannot run into the next one's box.
    double y = 30;
    for (const Line& line : lines) {
        auto field = std::make_shared<TextField>();
        TextFormat format;
        format.font = line.font;
        format.size = 56;
        format.color = 0x2E2545;
        field->setDefaultTextFormat(format);
        field->setBoxSize(1200, 120);
        field->setText(line.text);
        field->setPosition(40, y);
        stage.addChild(field);
        y += 145;
    }
    Renderer renderer(Caching::Off);
    RenderOptions options;
    options.background = 0xFFFFFFFF;
    const auto picture = renderer.renderToBitmap(stage, 640, 384, options);
    ASSERT_TRUE(picture);
    const std::string path = goldenPath("text_scripts");
    // Rewriting ends the test as skipped: a picture compared with the file just written from it
    // would prove nothing.
    if (updatingGoldens()) {
        ASSERT_TRUE(writePng(*picture, path)) << path;
        GTEST_SKIP() << "wrote " << path;
    }
    const auto golden = readPng(path);
    ASSERT_TRUE(golden) << "missing reference " << path << " (run with SUDSWORTH_UPDATE_GOLDEN=1 to make it)";
    // One pixel failing in either direction fails the test. The 24 levels widen each channel's
    // neighbourhood range, which leaves room for small antialiasing differences but not for a
    // wrongly shaped or missing glyph.
    EXPECT_EQ(countNeighbourhoodMismatches(*picture, *golden, 24), 0);
}

} // namespace
} // namespace rt::render
