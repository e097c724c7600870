/*
 * Renders whole stages and judges the pictures in two ways: against stored reference images with
 * named colour probes, and through direct checks of scaling, caller-owned surfaces, backgrounds,
 * hairlines, impossible sizes and broken objects. The reference tests run once per scene with
 * caching off. Where caching matters, tests render several frames with the same renderer and look
 * at the last, since kept pictures can only be used from the second frame on.
 */
#include "runtime/render/cairo/Renderer.h"

#include "Scenes.h"
#include "TestPictures.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Sprite.h"
#include "runtime/render/cairo/CairoHandle.h"
#include "runtime/render/cairo/PixelOps.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace rt::render::test {
namespace {

// Half the 1280 x 768 stage in both directions, so a single scale factor converts probe positions
// on both axes.
constexpr int kWidth = 640;
constexpr int kHeight = 384;
// Largest channel difference from a reference that still counts as equal, which leaves room for
// small rounding differences in drawing.
constexpr int kGoldenTolerance = 3;

std::string hex(std::uint32_t v) {
    std::ostringstream out;
    // Leading zeros are not padded, so a fully transparent pixel prints as 0x0.
    out << "0x" << std::hex << std::uppercase << v;
    return out.str();
}

void expectProbes(const BitmapData& picture, const Scene& scene, double scale) {
    for (const Probe& p : scene.probes) {
        // Flooring picks the pixel that contains the scaled point: at scale 0.5, stage x = 101
        // falls at 50.5 and so in pixel 50.
        const int x = int(std::floor(p.x * scale)), y = int(std::floor(p.y * scale));
        const std::uint32_t got = picture.getPixel32(x, y);
        // Colour means nothing where nothing is drawn.
        const std::uint32_t comparable = (got >> 24) == 0 ? 0 : got;
        EXPECT_LE(channelDistance(comparable, p.argb), p.tolerance)
            << scene.name << ": " << p.what << " at stage (" << p.x << ", " << p.y << ") is " << hex(got)
            << ", expected " << hex(p.argb);
    }
}

// Carries no state; it only hands each scene to the test body as its parameter.
class GoldenPicture : public ::testing::TestWithParam<Scene> {};

TEST_P(GoldenPicture, MatchesReferenceAndProbes) {
    const Scene& scene = GetParam();
    const auto stage = scene.build();
    Renderer renderer(Caching::Off);
    const auto picture = renderer.renderToBitmap(*stage, kWidth, kHeight);
    ASSERT_TRUE(picture);
    // Runs before the reference is read or written, so probes are checked in update mode too. Its
    // expectations do not end the test, so a failed probe is reported but does not stop the
    // reference from being written.
    expectProbes(*picture, scene, double(kWidth) / Stage::kDesignWidth);

    const std::string path = goldenPath(scene.name);
    if (updatingGoldens()) {
        ASSERT_TRUE(writePng(*picture, path)) << path;
        // Skipping shows in the results that this run compared nothing with a reference.
        GTEST_SKIP() << "wrote " << path;
    }
    const auto golden = readPng(path);
    ASSERT_TRUE(golden) << "missing reference " << path << " (run with SUDSWORTH_UPDATE_GOLDEN=1 to make it)";
    const PictureDiff diff = comparePixels(*picture, *golden, kGoldenTolerance);
    // Must hold before the pixel counts mean anything, so a size mismatch ends the test here.
    ASSERT_TRUE(diff.sameSize);
    EXPECT_EQ(diff.pixelsOver, 0) << scene.name << ": largest difference " << diff.maxDelta;
}

// The scene name becomes part of the test name, so googletest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, GoldenPicture, ::testing::ValuesIn(goldenScenes()),
                         [](const auto& info) { return info.param.name; });

// Hands out a reference into the list from goldenScenes(), which therefore has to outlive the
// call. An unknown name throws, which googletest reports as a failure of the calling test.
const Scene& sceneNamed(const std::string& name) {
    for (const Scene& s : goldenScenes()) {
        if (s.name == name)
            return s;
    }
    throw std::runtime_error("no scene " + name);
}

TEST(RendererOutput, SmallerOutputEqualsADownscale) {
    const auto stage = sceneNamed("stage_scene").build();
    for (Caching caching : {Caching::Off, Caching::On}) {
        // Each size has its own renderer, so pictures kept for one cannot be reused for the other.
        Renderer large(caching), small(caching);
        std::shared_ptr<BitmapData> big, half;
        // Only the third frame is compared. With caching on, the earlier frames give the renderer
        // time to build and reuse its kept pictures.
        for (int frame = 0; frame < 3; ++frame) {
            big = large.renderToBitmap(*stage, 1280, 768);
            half = small.renderToBitmap(*stage, 640, 384);
        }
        // Antialiasing differs at edges; shapes, colours, places and filter sizes must not. Kept
        // pictures may move edges by a fraction of a pixel (a few crossings fall outside the range).
        const auto reduced = halve(*big);
        EXPECT_LT(comparePixels(*reduced, *half, 0).meanDelta, 0.6);
        // Without caching no mismatch is accepted at a range of 12; with caching the range widens
        // to 16 and up to 8 remain acceptable.
        EXPECT_LE(countNeighbourhoodMismatches(*reduced, *half, caching == Caching::Off ? 12 : 16),
                  caching == Caching::Off ? 0 : 8);
    }
}

TEST(RendererOutput, StretchesTheStageToFillExactly) {
    // A rectangle over the whole stage fills any output, whatever its proportions.
    auto stage = std::make_shared<Stage>();
    auto cover = std::make_shared<Shape>();
    cover->graphics().beginFill(kMint);
    cover->graphics().drawRect(0, 0, 1280, 768);
    stage->addChild(cover);
    auto corner = std::make_shared<Shape>();
    corner->graphics().beginFill(kPlum);
    corner->graphics().drawRect(1180, 668, 100, 100);
    stage->addChild(corner);
    // One renderer serves all three sizes, so anything it keeps from one output must not spoil the
    // next.
    Renderer renderer;
    for (auto [w, h] : {std::pair{300, 300}, std::pair{1000, 200}, std::pair{64, 512}}) {
        const auto picture = renderer.renderToBitmap(*stage, w, h);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->getPixel32(0, 0), 0xFF000000 | kMint) << w << " x " << h;
        EXPECT_EQ(picture->getPixel32(w - 1, h - 1), 0xFF000000 | kPlum) << w << " x " << h;
        // The plum square is 100/1280 of the width and 100/768 of the height.
        const int edgeX = int(std::floor(w * 1180.0 / 1280)) - 1,
                  edgeY = int(std::floor(h * 668.0 / 768)) - 1;
        EXPECT_EQ(picture->getPixel32(edgeX, h - 1), 0xFF000000 | kMint) << w << " x " << h;
        EXPECT_EQ(picture->getPixel32(w - 1, edgeY), 0xFF000000 | kMint) << w << " x " << h;
    }
}

TEST(RendererOutput, DrawsIntoACallersSurfaceOverWhatIsThere) {
    const auto stage = sceneNamed("rectangle").build();
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    ContextPtr cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 0, 1, 0);
    cairo_paint(cr.get());
    cairo_translate(cr.get(), 50, 50); // the renderer works in device space
    Renderer renderer;
    renderer.render(*stage, cr.get(), kWidth, kHeight);
    // A cairo context keeps its first error, so one check after the call covers everything the
    // renderer did with it.
    EXPECT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);
    const auto picture = bitmapFromSurface(surface.get());
    EXPECT_EQ(picture->getPixel32(200, 150), 0xFFFF0000u);
    EXPECT_EQ(picture->getPixel32(10, 10), 0xFF00FF00u) << "what was there stays";
    double x = 0, y = 0;
    // The user origin maps to 50 only if the translation set before rendering is still in force.
    cairo_user_to_device(cr.get(), &x, &y);
    EXPECT_EQ(x, 50) << "the caller's matrix is kept";
}

TEST(RendererOutput, BackgroundAndTransparency) {
    const auto stage = sceneNamed("rectangle").build();
    Renderer renderer;
    const auto clear = renderer.renderToBitmap(*stage, kWidth, kHeight);
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->transparent());
    // Both (5, 5) probes lie outside the rectangle, so they show the bare background: empty by
    // default, and white once an option sets it.
    EXPECT_EQ(clear->getPixel32(5, 5), 0u);
    RenderOptions white;
    white.background = 0xFFFFFFFF;
    const auto onWhite = renderer.renderToBitmap(*stage, kWidth, kHeight, white);
    ASSERT_TRUE(onWhite);
    EXPECT_FALSE(onWhite->transparent());
    EXPECT_EQ(onWhite->getPixel32(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(onWhite->getPixel32(200, 150), 0xFFFF0000u);
}

/// Rows in column `x` with any coverage.
int coveredRows(const BitmapData& p, int x) {
    int rows = 0;
    // Any alpha above zero counts, so faint antialiased rows are included and the result can
    // exceed the line's nominal width.
    for (int y = 0; y < p.height(); ++y)
        rows += (p.getPixel32(x, y) >> 24) > 0 ? 1 : 0;
    return rows;
}

TEST(RendererOutput, HairlinesStayOnePixelAtAnyScale) {
    for (double scale : {1.0, 8.0}) {
        auto stage = std::make_shared<Stage>();
        auto lines = std::make_shared<Shape>();
        lines->graphics().lineStyle(0, kPlum);
        // At scale 1 the line runs through the middle of row 10. At scale 8 it lies at y = 84, on
        // the border between two rows, so a one-pixel line may touch both; hence the limit of 2.
        lines->graphics().moveTo(0, 10.5);
        lines->graphics().lineTo(60, 10.5);
        lines->graphics().lineStyle(4, kPlum);
        lines->graphics().moveTo(70, 10.5);
        lines->graphics().lineTo(130, 10.5);
        lines->setScale(scale);
        stage->addChild(lines);
        for (Caching caching : {Caching::Off, Caching::On}) {
            Renderer renderer(caching);
            // The result is dropped on purpose: the frame measured is the second, which may come
            // from a kept picture.
            renderer.renderToBitmap(*stage, 1280, 768);
            const auto p = renderer.renderToBitmap(*stage, 1280, 768);
            // Column 30 is the middle of the hairline and column 100 the middle of the thick line,
            // both scaled with the shape. At scale 8 the thick line covers y = 68 to 100, which is
            // the 32 rows required.
            EXPECT_LE(coveredRows(*p, int(30 * scale)), 2) << "hairline at scale " << scale;
            EXPECT_GE(coveredRows(*p, int(100 * scale)), int(4 * scale)) << "a 4-unit line scales";
        }
    }
}

TEST(RendererOutput, RefusesSizesItCannotHold) {
    const auto stage = sceneNamed("rectangle").build();
    Renderer renderer;
    // Refusal is a null picture. A width of zero holds no pixels, and 100000 is beyond the 32767
    // per side that a cairo image surface allows; the single pixel is the smallest size that must
    // work.
    EXPECT_FALSE(renderer.renderToBitmap(*stage, 0, 100));
    EXPECT_FALSE(renderer.renderToBitmap(*stage, 100000, 100000));
    EXPECT_TRUE(renderer.renderToBitmap(*stage, 1, 1));
}

TEST(RendererOutput, HiddenAndBrokenObjectsDoNotStopTheFrame) {
    auto stage = std::make_shared<Stage>();
    auto hidden = std::make_shared<Shape>();
    hidden->graphics().beginFill(0xFF0000);
    hidden->graphics().drawRect(0, 0, 1280, 768);
    hidden->setVisible(false);
    stage->addChild(hidden);
    auto flattened = std::make_shared<Shape>();
    flattened->graphics().beginFill(0xFF0000);
    flattened->graphics().drawRect(0, 0, 1280, 768);
    // Gives a matrix that cannot be inverted. Handing one to cairo puts the context into an error
    // state, after which its drawing calls do nothing.
    flattened->setScaleX(0);
    stage->addChild(flattened);
    auto nan = std::make_shared<Shape>();
    nan->graphics().beginFill(0xFF0000);
    nan->graphics().moveTo(std::nan(""), 0);
    nan->graphics().lineTo(100, std::numeric_limits<double>::infinity());
    nan->graphics().lineTo(0, 100);
    // The gradient's matrix collapses to a point, so this fill is as unusable as the path with NaN
    // and infinity above it.
    nan->graphics().beginGradientFill(GradientType::Linear, {0xFF0000, 0x00FF00}, {1, 1}, {0, 255},
                                      Matrix::scaling(0, 0));
    nan->graphics().drawRect(0, 0, 10, 10);
    stage->addChild(nan);
    auto transparent = std::make_shared<Shape>();
    transparent->graphics().beginFill(0xFF0000);
    transparent->graphics().drawRect(0, 0, 1280, 768);
    transparent->setAlpha(0);
    stage->addChild(transparent);
    // Added last on purpose: if an earlier object left the context in an error state, this square
    // would be missing.
    auto ok = std::make_shared<Shape>();
    ok->graphics().beginFill(0x0000FF);
    ok->graphics().drawRect(600, 300, 100, 100);
    stage->addChild(ok);

    for (Caching caching : {Caching::On, Caching::Off}) {
        Renderer renderer(caching);
        SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
        ASSERT_TRUE(renderer.render(*stage, surface.get()));
        const auto picture = bitmapFromSurface(surface.get());
        // The square covers 300 to 350 by 150 to 200 at half size, and this is its centre. The
        // next probe is stage (1200, 100), which the hidden and transparent rectangles would cover
        // if they were drawn.
        EXPECT_EQ(picture->getPixel32(325, 175), 0xFF0000FFu);
        EXPECT_EQ(picture->getPixel32(600, 50), 0u)
            << "hidden, flattened and transparent shapes draw nothing";
    }
}

} // namespace
} // namespace rt::render::test
