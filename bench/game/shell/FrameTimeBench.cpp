// Frame time of the game's screens, logic and drawing together, as a player sees them:
// median and 99th percentile over 500 frames, and the process's peak memory.

#include "game/app/GameClasses.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/cairo/Renderer.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextFieldPainter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kFrames = 500;

void runFrames(rt::Runtime& runtime, int count) {
    for (int i = 0; i < count; ++i)
        runtime.runVirtualFrame();
}

/// A runtime playing the game with the real art, past the preloader, on the title.
std::shared_ptr<rt::MovieClip> startGame(rt::Runtime& runtime) {
    game::registerGameClasses(runtime.library());
    rt::assets::AssetLibrary::loadArt(ART_DIR, runtime.library());
    auto root = runtime.library().make<rt::MovieClip>("root");
    runtime.stage().addChild(root);
    runFrames(runtime, 80);
    return root;
}

void skipTo(rt::Runtime& runtime, int step, int framesAfter) {
    game::API::eventListener.send(game::GameType::SKIP, game::BusData(step));
    runFrames(runtime, framesAfter);
}

/// Times `kFrames` frames, logic and drawing, with the pointer at `pointerAt(i)` before frame i,
/// and reports the median and 99th percentile (SUDSWORTH_BENCH_TRACE lists frames over 8 ms).
template <class PointerPath>
void timeFrames(benchmark::State& state, rt::Runtime& runtime, PointerPath pointerAt) {
    rt::render::Renderer renderer;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 768);
    std::vector<double> times;
    times.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        runtime.stage().pointerMove(pointerAt(i));
        const auto start = std::chrono::steady_clock::now();
        runtime.runVirtualFrame();
        renderer.render(runtime.stage(), surface);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    cairo_surface_destroy(surface);
    if (std::getenv("SUDSWORTH_BENCH_TRACE")) {
        for (std::size_t i = 0; i < times.size(); ++i) {
            if (times[i] > 8)
                std::fprintf(stderr, "frame %zu: %.1f ms\n", i, times[i]);
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
}

/// Plays the game to a screen (1: title, 2: car choice, 13: finale), then times 500 frames.
void BM_ScreenFrames(benchmark::State& state) {
    rt::Log::setEchoToStderr(false);
    const int step = int(state.range(0));
    rt::text::registerTextFieldPainter();
    for (auto _ : state) {
        rt::Runtime runtime;
        startGame(runtime);
        if (step > 1)
            skipTo(runtime, step, 0);
        runFrames(runtime, 60); // past the fade and the title's intro
        // The pointer wanders, as a child's finger does.
        timeFrames(state, runtime, [](int i) {
            return rt::Point{640 + 400 * std::sin(i * 0.05), 384 + 250 * std::cos(i * 0.07)};
        });
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ScreenFrames)
    ->ArgNames({"step"})
    ->Arg(1)
    ->Arg(2)
    ->Arg(13)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// The foam screen with 2,000 bubbles already made while the sponge makes more (0), and the
/// rinse screen with them while the shower is held down (1).
void BM_WashFrames(benchmark::State& state) {
    rt::Log::setEchoToStderr(false);
    const bool rinse = state.range(0) == 1;
    rt::text::registerTextFieldPainter();
    for (auto _ : state) {
        rt::Runtime runtime;
        auto root = startGame(runtime);
        skipTo(runtime, 4, 40);
        auto* bubbles = root->getChildByNameAs<rt::DisplayObjectContainer>("blankMC");
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(380, 740), y(300, 480), look(0, 1);
        for (int i = 0; bubbles && i < 2000; ++i) {
            auto bubble = runtime.library().make<rt::MovieClip>("Bubble");
            bubble->setPosition(x(random), y(random));
            bubble->setScale(0.7 + look(random));
            bubbles->addChild(bubble);
        }
        if (rinse) {
            skipTo(runtime, 5, 40);
            runtime.stage().pointerDown({560, 250});
        }
        timeFrames(state, runtime, [rinse](int i) {
            return rt::Point{560 + 180 * std::sin(i * 0.1), (rinse ? 250 : 420) + 40 * std::cos(i * 0.13)};
        });
        state.counters["bubbles"] = bubbles ? bubbles->numChildren() : 0;
    }
}
BENCHMARK(BM_WashFrames)->ArgNames({"rinse"})->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
