// Full frames of gradients and of text, and the encoders the game uses.

#include "runtime/core/Shape.h"
#include "runtime/core/Stage.h"
#include "runtime/render/cairo/Renderer.h"
#include "runtime/render/cairo/StageToBitmap.h"
#include "runtime/render/pictures/JpegCodec.h"
#include "runtime/render/pictures/PngCodec.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextFieldPainter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

namespace {

using namespace rt;

/// 50 overlapping full-screen shapes, each a linear or radial gradient.
void BM_FullScreenGradients(benchmark::State& state) {
    // The argument picks the mode: 0 renders with caching off, 1 with it on, so the two rows
    // compare the same scene.
    const auto caching = state.range(0) ? render::Caching::On : render::Caching::Off;
    Stage stage;
    for (int i = 0; i < 50; ++i) {
        auto shape = std::make_shared<Shape>();
        Graphics& g = shape->graphics();
        // The first colour steps through red, green and blue as the shift goes 0, 8, 16. The
        // second flips bits by a multiple of 0x050301: i = 1 gives 0x05FCFE. At i = 49 the
        // multiple is 0xF59331, so no byte carries into the next and the colour stays within 24
        // bits.
        const std::uint32_t a = 0xFF0000u >> (i % 3 * 8), b = 0x00FFFFu ^ (std::uint32_t(i) * 0x050301u);
        // Alphas of 0.4 and 0.6 keep each shape translucent, so the ones beneath still show
        // through.
        g.beginGradientFill(i % 2 ? GradientType::Radial : GradientType::Linear, {a, b}, {0.4, 0.6}, {0, 255},
                            Gradient::box(1280, 768, i * 0.1));
        g.drawRect(0, 0, 1280, 768);
        g.endFill();
        stage.addChild(shape);
    }
    // Built once outside the loop, so anything it keeps from one frame is there for the next.
    render::Renderer renderer(caching);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 768);
    for (auto _ : state)
        renderer.render(stage, surface);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_FullScreenGradients)
    ->ArgNames({"cached"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

/// 200 one-line text fields across the stage.
void BM_TwoHundredTextFields(benchmark::State& state) {
    rt::text::registerTextFieldPainter();
    Stage stage;
    for (int i = 0; i < 200; ++i) {
        auto field = std::make_shared<TextField>();
        TextFormat format;
        format.size = 18;
        format.color = 0x2E2545;
        field->setDefaultTextFormat(format);
        field->setBoxSize(120, 28);
        field->setText("Gold " + std::to_string(i * 37));
        // Ten columns and twenty rows on a 128 by 38 grid, larger than the 120 by 28 boxes, so no
        // two overlap. The last field, i = 199, sits at (1152, 722) and ends at (1272, 750),
        // inside the picture.
        field->setPosition(i % 10 * 128, i / 10 * 38);
        stage.addChild(field);
    }
    render::Renderer renderer;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 768);
    for (auto _ : state)
        renderer.render(stage, surface);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_TwoHundredTextFields)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

/// The finale's picture: the stage on white, as a JPEG at quality 100.
void BM_StageAsJpeg100(benchmark::State& state) {
    Stage stage;
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginGradientFill(GradientType::Radial, {0xA77BF3, 0xFFF6E5}, {1, 1}, {0, 255},
                                        Gradient::box(1280, 768));
    shape->graphics().drawRect(0, 0, 1280, 768);
    stage.addChild(shape);
    for (auto _ : state) {
        // Rendering is inside the loop, so the time covers both drawing the stage and encoding it.
        const auto picture = render::stageToBitmap(stage);
        benchmark::DoNotOptimize(pictures::encodeJpeg(*picture, 100));
    }
}
BENCHMARK(BM_StageAsJpeg100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_Png256(benchmark::State& state) {
    BitmapData picture(256, 256, true, 0);
    // Red holds x, green y and blue x ^ y, so each of the 65,536 pixels has its own colour: (3, 5)
    // becomes 0xFF030506.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            picture.setPixel32(x, y, 0xFF000000u | std::uint32_t(x << 16 | y << 8 | (x ^ y)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pictures::encodePng(picture));
}
BENCHMARK(BM_Png256)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace
