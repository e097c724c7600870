// Frame time of the game's screens, logic and drawing together, as a player sees them:
// median and 99th percentile over 500 frames, and the process's peak memory.

#include "game/app/GameClasses.h"
#include "game/minigame/RoadGameClip.h"
#include "game/minigame/obstacle_mc.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/commonLink/component/Bubble.h"
#include "game/webgame/gameHelp/MathUtils.h"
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
#include <deque>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kFrames = 500;

/// The game on a runtime, every frame run and drawn by one renderer, as on a screen: what the
/// renderer kept from the screens before is there when a timed screen starts, as in play.
struct Player {
    rt::Runtime runtime;
    rt::render::Renderer renderer;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 768);

    Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player() { cairo_surface_destroy(surface); }

    void frame() {
        runtime.runVirtualFrame();
        renderer.render(runtime.stage(), surface);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }
};

/// The game with the real art, past the preloader, on the title.
std::shared_ptr<rt::MovieClip> startGame(Player& player) {
    game::registerGameClasses(player.runtime.library());
    rt::assets::AssetLibrary::loadArt(ART_DIR, player.runtime.library());
    auto root = player.runtime.library().make<rt::MovieClip>("root");
    player.runtime.stage().addChild(root);
    player.frames(80);
    return root;
}

void skipTo(Player& player, int step, int framesAfter) {
    game::API::eventListener.send(game::GameType::SKIP, game::BusData(step));
    player.frames(framesAfter);
}

/// Times `kFrames` frames, logic and drawing, with the pointer at `pointerAt(i)` before frame i,
/// and reports the median and 99th percentile (SUDSWORTH_BENCH_TRACE lists frames over 8 ms).
template <class PointerPath>
void timeFrames(benchmark::State& state, Player& player, PointerPath pointerAt) {
    std::vector<double> times;
    times.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        player.runtime.stage().pointerMove(pointerAt(i));
        const auto start = std::chrono::steady_clock::now();
        player.frame();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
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
        Player player;
        startGame(player);
        if (step > 1)
            skipTo(player, step, 0);
        player.frames(60); // past the fade and the title's intro
        // The pointer wanders, as a child's finger does.
        timeFrames(state, player, [](int i) {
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
/// rinse screen with them while the shower is held down (1). The bubbles are made as the sponge
/// makes them (a look of five, a scale from 0.7 to 1.7) over the car, and drawn for a second
/// before the timing starts, as the foam screen would have drawn them as they came.
void BM_WashFrames(benchmark::State& state) {
    rt::Log::setEchoToStderr(false);
    const bool rinse = state.range(0) == 1;
    rt::text::registerTextFieldPainter();
    for (auto _ : state) {
        Player player;
        auto root = startGame(player);
        skipTo(player, 4, 40);
        auto* bubbles = root->getChildByNameAs<rt::DisplayObjectContainer>("blankMC");
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(380, 740), y(300, 480), unit(0, 1);
        for (int i = 0; bubbles && i < 2000; ++i) {
            auto bubble = player.runtime.library().make<game::Bubble>("Bubble");
            bubble->setPosition(x(random), y(random));
            bubble->setShowNum(int(unit(random) * 5) + 1);
            bubble->setScale(0.7 + unit(random));
            bubbles->addChild(bubble);
        }
        player.frames(24);
        if (rinse) {
            skipTo(player, 5, 40);
            player.runtime.stage().pointerDown({560, 250});
        }
        timeFrames(state, player, [rinse](int i) {
            return rt::Point{560 + 180 * std::sin(i * 0.1), (rinse ? 250 : 420) + 40 * std::cos(i * 0.13)};
        });
        state.counters["bubbles"] = bubbles ? bubbles->numChildren() : 0;
    }
}
BENCHMARK(BM_WashFrames)->ArgNames({"rinse"})->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The road game's draws for an endless stream of traffic on the right of the road: every spawn
/// opportunity brings an obstacle (four barriers, then an oncoming car), so the road always holds
/// as many as the spawner keeps on it, and none of them meets the car kept on the left.
game::MathUtils::UniformRandom trafficOnTheRight() {
    auto queue = std::make_shared<std::deque<double>>();
    auto spawns = std::make_shared<int>(0);
    auto place = std::make_shared<std::mt19937>(11);
    return [queue, spawns, place] {
        if (queue->empty()) {
            const double r = std::uniform_real_distribution<double>(0, 1)(*place);
            if (++*spawns % 5 == 0)
                queue->insert(queue->end(), {0.5, 0.5, 0.9, 0.34 + 0.65 * r, 0.1}); // x 204 to 594
            else
                queue->insert(queue->end(), {0.55 * r, 0.5, 0.5, 0.0}); // x −190 to 800
        }
        const double next = queue->front();
        queue->pop_front();
        return next;
    };
}

/// The road game at its top speed with the most obstacles the spawner keeps on the road, the
/// tips still showing, the finger holding the car on the left and wiggling a little.
void BM_RoadFrames(benchmark::State& state) {
    rt::Log::setEchoToStderr(false);
    rt::text::registerTextFieldPainter();
    for (auto _ : state) {
        Player player;
        auto root = startGame(player);
        game::MathUtils::setRandom(trafficOnTheRight());
        skipTo(player, 10, 0);
        auto* road = root->getChildByNameAs<game::RoadGameClip>("stepMC");
        while (road && !road->isPlay)
            player.frame();
        player.runtime.stage().pointerDown({40, 700});
        player.frames(150); // up to speed, the road filled
        std::size_t most = 0;
        timeFrames(state, player, [&](int i) {
            if (road) {
                const auto& layer =
                    road->getChildByNameAs<rt::DisplayObjectContainer>("objects_mc")->children();
                most =
                    std::max<std::size_t>(most, std::count_if(layer.begin(), layer.end(), [](const auto& c) {
                                              const auto* o = dynamic_cast<const game::obstacle_mc*>(c.get());
                                              return o && o->obstacle;
                                          }));
            }
            return rt::Point{40 + 20 * std::sin(i * 0.1), 700};
        });
        state.counters["obstacles"] = double(most);
        state.counters["driving"] = road && road->isPlay ? 1 : 0;
        game::MathUtils::setRandom({});
    }
}
BENCHMARK(BM_RoadFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

/// The decoration screen with 30 stickers stuck on and around the car, while the child moves
/// the last one about: it follows the finger, kept at the offset where it was grabbed.
void BM_DecorationFrames(benchmark::State& state) {
    rt::Log::setEchoToStderr(false);
    rt::text::registerTextFieldPainter();
    for (auto _ : state) {
        Player player;
        startGame(player);
        skipTo(player, 11, 40);
        skipTo(player, 12, 40);
        auto stickers = game::ItemConter::getHander();
        std::mt19937 random(11);
        std::uniform_real_distribution<double> x(260, 860), y(260, 700), unit(0, 1);
        for (int i = 0; i < 30; ++i) {
            const int n = 1 + i % 18;
            auto sticker = player.runtime.library().make<rt::MovieClip>("ITEM" + std::to_string(n));
            sticker->setName("p" + std::to_string(n) + "wupin");
            sticker->setPosition(x(random), y(random));
            sticker->setScale(0.6 + 1.2 * unit(random));
            sticker->setRotation(360 * unit(random));
            stickers->addChild(sticker);
        }
        player.frames(24);
        const auto* held = stickers->getChildAt(stickers->numChildren() - 1);
        const rt::Point grab = held->localToGlobal({0, 0});
        player.runtime.stage().pointerMove(grab);
        player.runtime.stage().pointerDown(grab);
        timeFrames(state, player, [grab](int i) {
            return rt::Point{grab.x + 160 * std::sin(i * 0.09) - 80, grab.y + 90 * std::cos(i * 0.11) - 45};
        });
        state.counters["stickers"] = stickers->numChildren();
        // How far the held sticker went with the finger: the drag really ran.
        const rt::Point end = held->localToGlobal({0, 0});
        state.counters["held_moved_px"] = std::hypot(end.x - grab.x, end.y - grab.y);
        player.runtime.stage().pointerUp(player.runtime.stage().pointer());
        stickers->remove();
    }
}
BENCHMARK(BM_DecorationFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
