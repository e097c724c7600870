// The more-games screen with 50 games in its disk cache: how long it takes to open from the
// cache (the cache read, every picture decoded and the first frame drawn), and the frame time
// while a finger scrolls it (logic and drawing), median and 99th percentile.

#include "game/app/GameClasses.h"
#include "game/crosspromo/MoreGamesApp.h"
#include "game/crosspromo/localization/LocCROSSBEE.h"
#include "game/crosspromo/utils/CrossBeeJson.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/SvgLoader.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Files.h"
#include "runtime/io/Storage.h"
#include "runtime/io/StringFile.h"
#include "runtime/net/Network.h"
#include "runtime/render/cairo/Renderer.h"
#include "runtime/render/pictures/PngCodec.h"
#include "runtime/text/TextFieldPainter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

using game::crosspromo::MoreGamesApp;

constexpr int kGames = 50;
constexpr int kFrames = 500;
constexpr const char* kKey = "3c8e1f6a9d2b47e05a1c9f3e7b6d2a48";

/// A data directory whose cache holds 50 games with pictures, as a run of the game left it.
struct CachedData {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sudsworth-moregames-bench-" + std::to_string(::getpid()));

    CachedData() {
        std::filesystem::remove_all(dir);
        const auto cache = dir / "documents" / "crossbeemoreApps";
        const std::vector<std::string> art = {"bubble_bakery", "dino_dentist", "puddle_jumper",
                                              "rocket_picnic", "teddy_tailor", "garden_gnomes",
                                              "fishy_friends", "star_painter", "kite_day",
                                              "snowball_pals", "moon_music",   "tiny_fire_crew"};
        std::string list;
        for (int i = 0; i < kGames; ++i) {
            game::crosspromo::GameInfo e;
            e.key = std::to_string(1000 + i);
            e.campaign_id = 7;
            e.id_game = 100 + i;
            e.title = "Game number " + std::to_string(i + 1);
            e.icon_last_update = "20240101000000";
            e.featured = i % 4 == 0;
            e.icon_loaded = true;
            const auto entry = cache / "7" / std::to_string(e.id_game);
            (void)rt::io::StringFile::write(entry / "info.jsn", game::crosspromo::writeGameInfoRecord(e));
            (void)rt::io::Files::writeBytes(entry / "ico.ibm", picture(art[std::size_t(i) % art.size()]));
            list += (list.empty() ? "" : ",") + e.listKey();
        }
        (void)rt::io::StringFile::write(cache / (std::string("list_") + kKey + ".jsn"), list);
    }
    ~CachedData() { std::filesystem::remove_all(dir); }

    /// The service's drawing of a game, as the PNG the cache keeps.
    static std::vector<std::uint8_t> picture(const std::string& name) {
        const auto svg = rt::assets::SvgLoader::loadFile(std::string(SERVICE_ART_DIR) + "/" + name + ".svg");
        rt::Stage stage;
        stage.setStageSize(256, 256);
        stage.addChild(std::make_shared<rt::Shape>(svg.graphics));
        rt::render::Renderer renderer(rt::render::Caching::Off);
        return rt::pictures::encodePng(*renderer.renderToBitmap(stage, 256, 256));
    }
};

/// The game's runtime and art, and a renderer drawing each frame as the window would.
struct Screen {
    rt::Runtime runtime;
    rt::render::Renderer renderer;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 768);

    explicit Screen(const CachedData& data) {
        rt::io::Storage::instance().configure(rt::io::Places::belowDataDirectory(data.dir));
        game::crosspromo::LocCROSSBEE::setStores(rt::io::Storage::instance().sharedStores());
        rt::text::registerTextFieldPainter();
        game::registerGameClasses(runtime.library());
        rt::assets::AssetLibrary::loadArt(ART_DIR, runtime.library());
        runtime.addBetweenFramesHook([] { rt::net::Network::shared().poll(); });
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() { cairo_surface_destroy(surface); }

    void frame() {
        runtime.runVirtualFrame();
        renderer.render(runtime.stage(), surface);
    }
    /// The screen made from the cache and opened; its pictures decoded; one frame drawn.
    std::unique_ptr<MoreGamesApp> open() {
        auto app = std::make_unique<MoreGamesApp>(
            kKey, [](const auto&) {}, nullptr);
        app->show(runtime.stage());
        rt::net::Network::shared().poll(); // the pictures read from disk are decoded here
        frame();
        return app;
    }
};

void BM_OpenFromDiskCache(benchmark::State& state) {
    rt::Log::setEchoToStderr(false);
    CachedData data;
    Screen screen(data);
    screen.open(); // the renderer has drawn the art once, as after any earlier screen
    for (auto _ : state) {
        auto app = screen.open();
        benchmark::DoNotOptimize(app->view().rows().front().gl->icon_bmp);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["games"] = kGames;
}
BENCHMARK(BM_OpenFromDiskCache)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScrollFrames(benchmark::State& state) {
    rt::Log::setEchoToStderr(false);
    CachedData data;
    Screen screen(data);
    for (auto _ : state) {
        auto app = screen.open();
        for (int i = 0; i < 24; ++i)
            screen.frame();
        // A finger held on the list drags it up and down, a list's height each way.
        rt::Stage& stage = screen.runtime.stage();
        stage.pointerMove({640, 400});
        stage.pointerDown({640, 400});
        std::vector<double> times;
        for (int i = 0; i < kFrames; ++i) {
            stage.pointerMove({640, 400 - 330 * std::sin(i * 0.04)});
            const auto start = std::chrono::steady_clock::now();
            screen.frame();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        stage.pointerUp({640, 400});
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p99_ms"] = times[times.size() * 99 / 100];
        state.counters["recycled_to"] = app->view().glbTop();
    }
}
BENCHMARK(BM_ScrollFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
