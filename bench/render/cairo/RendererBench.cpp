// Frame costs of the Cairo renderer at 1280 x 768.

#include "runtime/core/Bitmap.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/render/cairo/CairoHandle.h"
#include "runtime/render/cairo/Renderer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <deque>
#include <numbers>
#include <random>

namespace {

using namespace rt;
using rt::render::Caching;
using rt::render::Renderer;
using rt::render::SurfacePtr;

// Builds scenes of vector shapes and pictures in memory and times how long the renderer takes to
// draw them to an image surface of this size. Each benchmark fills a Stage from a generator with a
// fixed seed, renders it twice untimed so that first-frame work is already paid for, and then
// changes and renders it in the timed loop. The changes to the scene are part of the measured
// time. Arguments switch caching and motion, so that rows of the report can be compared.
constexpr int kWidth = 1280;
constexpr int kHeight = 768;

/// The foam bubble: a circle with a radial gradient and an outline, and a highlight ellipse.
std::shared_ptr<const Graphics> bubbleArt() {
    auto g = std::make_shared<Graphics>();
    g->lineStyle(2, 0x9AC8E8, 1);
    // The 48-unit box moved by -24 is centred on the origin and so fits the circle of radius 24
    // drawn next. The middle colour sits at 170 of 255, two thirds of the way out.
    g->beginGradientFill(GradientType::Radial, {0xFFFFFF, 0xDFF3FF, 0xA9D9F5}, {0.95, 0.8, 0.7},
                         {0, 170, 255}, Gradient::box(48, 48, 0, -24, -24), SpreadMethod::Pad, -0.4);
    g->drawCircle(0, 0, 24);
    g->endFill();
    // Without this the highlight would get the bubble's outline too.
    g->lineStyleNone();
    g->beginFill(0xFFFFFF, 0.9);
    g->drawEllipse(-14, -16, 12, 7);
    g->endFill();
    return g;
}

// The art is centred on the origin, so the position is the bubble's centre and one near an edge
// hangs partly off the stage. The caller's generator moves on with each bubble, so the order of
// calls decides the scene.
std::shared_ptr<Shape> bubble(const std::shared_ptr<const Graphics>& art, std::mt19937& rng) {
    std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), scale(0.7, 1.7);
    auto b = std::make_shared<Shape>(art);
    b->setPosition(x(rng), y(rng));
    b->setScale(scale(rng));
    return b;
}

SurfacePtr target() {
    return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
}

/// 1,000 (or N) bubbles as separate shapes sharing art; optionally every one moves every frame.
void BM_Bubbles(benchmark::State& state) {
    const int count = int(state.range(0));
    const auto caching = state.range(1) ? Caching::On : Caching::Off;
    const bool moving = state.range(2) != 0;
    std::mt19937 rng(42);
    Stage stage;
    const auto art = bubbleArt();
    std::vector<std::shared_ptr<Shape>> bubbles;
    // The vector keeps a typed handle to each shape on the stage, so the moving case can shift
    // them without searching the stage.
    for (int i = 0; i < count; ++i)
        bubbles.push_back(std::static_pointer_cast<Shape>(stage.addChild(bubble(art, rng))->shared()));
    Renderer renderer(caching);
    const SurfacePtr surface = target();
    renderer.render(stage, surface.get());
    renderer.render(stage, surface.get());
    // The range is symmetric about zero, so the bubbles jitter around their places instead of
    // drifting one way.
    std::uniform_real_distribution<double> step(-1.3, 1.3);
    for (auto _ : state) {
        if (moving) {
            for (auto& b : bubbles)
                b->setPosition(b->x() + step(rng), b->y() + step(rng));
        }
        renderer.render(stage, surface.get());
    }
    state.counters["cachedMB"] = double(renderer.cachedBytes()) / (1 << 20);
}
// The second row is the reference: each of the others differs from it in one argument, namely
// caching off, motion on, or twice the bubbles.
BENCHMARK(BM_Bubbles)
    ->ArgNames({"bubbles", "cached", "moving"})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 1, 1})
    ->Args({2000, 1, 0})
    ->Unit(benchmark::kMillisecond);

/// 2,000 bubbles already placed kept as one cacheAsBitmap layer, a few moving bubbles above it;
/// optionally the layer gains a bubble and loses its oldest every frame (foam being added).
void BM_FoamLayer(benchmark::State& state) {
    const bool growing = state.range(0) != 0;
    std::mt19937 rng(7);
    Stage stage;
    const auto art = bubbleArt();
    auto layer = std::make_shared<Sprite>();
    layer->setCacheAsBitmap(true);
    // Kept in the order the bubbles were added, so the front is always the oldest one in the
    // layer.
    std::deque<std::shared_ptr<Shape>> placed;
    for (int i = 0; i < 2000; ++i) {
        placed.push_back(bubble(art, rng));
        layer->addChild(placed.back());
    }
    stage.addChild(layer);
    std::vector<std::shared_ptr<Shape>> moving;
    for (int i = 0; i < 8; ++i) {
        moving.push_back(bubble(art, rng));
        stage.addChild(moving.back());
    }
    Renderer renderer;
    const SurfacePtr surface = target();
    renderer.render(stage, surface.get());
    renderer.render(stage, surface.get());
    double t = 0;
    for (auto _ : state) {
        t += 1;
        // Each bubble follows a path that stays between 240 and 1040 across and 134 and 634 down,
        // one radian apart from the next. At t = 20 bubble 0 is near (856, 627).
        for (std::size_t i = 0; i < moving.size(); ++i)
            moving[i]->setPosition(640 + 400 * std::cos(t / 20 + double(i)),
                                   384 + 250 * std::sin(t / 15 + double(i)));
        // The shape is taken out of the layer before the deque lets go of it, because removeChild
        // gets a raw pointer that must still be valid. One leaves and one comes, so the count
        // stays at 2,000.
        if (growing) {
            layer->removeChild(placed.front().get());
            placed.pop_front();
            placed.push_back(bubble(art, rng));
            layer->addChild(placed.back());
        }
        renderer.render(stage, surface.get());
    }
    state.counters["cachedMB"] = double(renderer.cachedBytes()) / (1 << 20);
}
BENCHMARK(BM_FoamLayer)->ArgNames({"growing"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::shared_ptr<BitmapData> tiles() {
    auto data = std::make_shared<BitmapData>(64, 64, true, 0);
    // Squares of 8 pixels alternate by the parity of column plus row: pixel (10, 3) is in square
    // (1, 0), an odd sum, and gets the red. The leading FF makes both colours opaque.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            data->setPixel32(x, y, ((x / 8 + y / 8) % 2) ? 0xFFFF6B6B : 0xFFFFF6E5);
    data->touch();
    return data;
}

/// A full stage of 200 mixed shapes over a background: rectangles, outlined rounded rectangles,
/// gradient circles, stars and pictures, a quarter of them turned; all drift every frame, and
/// optionally the turned ones keep turning (turning art is drawn as vectors).
void BM_MixedStage(benchmark::State& state) {
    const auto caching = state.range(0) ? Caching::On : Caching::Off;
    const bool turning = state.range(1) != 0;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), scale(0.6, 1.6), unit(0, 1);
    const std::uint32_t palette[] = {0xFF6B6B, 0xFF9F43, 0x1DD3B0, 0xA77BF3, 0xFF8FC7, 0xFFD23F, 0x7FD3F7};
    Stage stage;
    auto sky = std::make_shared<Shape>();
    // The quarter turn makes the gradient run from top to bottom, and the box of 768 matches the
    // stage height.
    sky->graphics().beginGradientFill(GradientType::Linear, {0x7FD3F7, 0xFFFFFF}, {1, 1}, {0, 255},
                                      Gradient::box(768, 768, std::numbers::pi / 2));
    sky->graphics().drawRect(0, 0, kWidth, kHeight);
    stage.addChild(sky);
    // One picture is shared by all 40 bitmap objects.
    const auto picture = tiles();
    std::vector<std::shared_ptr<DisplayObject>> things;
    for (int i = 0; i < 200; ++i) {
        std::shared_ptr<DisplayObject> o;
        const std::uint32_t colour = palette[i % 7];
        // Five kinds against seven colours means that a pairing of kind and colour comes back only
        // after 35 objects.
        switch (i % 5) {
        case 0: {
            auto s = std::make_shared<Shape>();
            s->graphics().beginFill(colour);
            s->graphics().drawRect(-40, -30, 80, 60);
            o = s;
            break;
        }
        case 1: {
            auto s = std::make_shared<Shape>();
            s->graphics().lineStyle(5, 0x2E2545);
            s->graphics().beginFill(colour);
            s->graphics().drawRoundRect(-60, -40, 120, 80, 30);
            o = s;
            break;
        }
        case 2: {
            auto s = std::make_shared<Shape>();
            s->graphics().lineStyle(4, 0x2E2545);
            s->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, colour}, {1, 1}, {0, 255},
                                            Gradient::box(100, 100, 0, -50, -50), SpreadMethod::Pad, -0.5);
            s->graphics().drawCircle(0, 0, 50);
            o = s;
            break;
        }
        case 3: {
            auto s = std::make_shared<Shape>();
            s->graphics().lineStyle(3, 0x2E2545);
            s->graphics().beginFill(colour);
            // Corners alternate between radius 45 and 20 in steps of 36 degrees, beginning
            // straight up. Step 10 is a full turn and lands on the first point again, which closes
            // the outline.
            for (int k = 0; k <= 10; ++k) {
                const double r = k % 2 ? 20 : 45, a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
                if (k == 0)
                    s->graphics().moveTo(r * std::cos(a), r * std::sin(a));
                else
                    s->graphics().lineTo(r * std::cos(a), r * std::sin(a));
            }
            o = s;
            break;
        }
        default: {
            // The holder lets the picture keep its own offset of -32, half its size, so that it
            // scales and turns about its centre. Set directly on the bitmap, that offset would be
            // overwritten by the random position below.
            auto b = std::make_shared<Bitmap>(picture, true);
            b->setPosition(-32, -32);
            auto holder = std::make_shared<Sprite>();
            holder->addChild(b);
            o = holder;
            break;
        }
        }
        o->setPosition(x(rng), y(rng));
        o->setScale(scale(rng));
        // The second number is drawn only for objects that are turned. An angle of 0 marks the
        // others, and the frame loop relies on this to leave them upright.
        o->setRotation(unit(rng) < 0.25 ? 360 * unit(rng) : 0);
        stage.addChild(o);
        things.push_back(o);
    }
    Renderer renderer(caching);
    const SurfacePtr surface = target();
    renderer.render(stage, surface.get());
    renderer.render(stage, surface.get());
    for (auto _ : state) {
        for (std::size_t i = 0; i < things.size(); ++i) {
            auto& o = things[i];
            o->setPosition(o->x() + 0.8, o->y() + 0.3);
            // Three degrees a frame makes a full turn in 120 frames.
            if (turning && o->rotation() != 0)
                o->setRotation(o->rotation() + 3);
        }
        renderer.render(stage, surface.get());
    }
}
// The first two rows differ only in caching, the last two only in whether the turned objects keep
// turning.
BENCHMARK(BM_MixedStage)
    ->ArgNames({"cached", "turning"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
