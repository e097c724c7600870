// The sudsworth executable: reads the command line, builds the runtime and the game's root,
// and hands them to a front end.

#include "game/app/GameClasses.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/gameHelp/MathUtils.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/platform/desktop/PlatformServices.h"
#include "runtime/platform/headless/ContactSheet.h"
#include "runtime/platform/headless/HeadlessDriver.h"
#include "runtime/platform/install/DataRoot.h"
#include "runtime/platform/options/CommandLine.h"
#include "runtime/platform/sdl/WindowFrontEnd.h"
#include "runtime/render/cairo/Screenshot.h"
#include "services/desktop/DesktopServices.h"

#include <iostream>

namespace {

/// Frames the headless demo runs when neither a script nor a frame count is given (ten seconds).
constexpr long kDemoFrames = 240;

/// Exit status when the game's data cannot be found or its art is broken.
constexpr int kBrokenData = 3;

/// The game's data folder; none (and what was looked for, and where, logged) when there is none.
std::optional<rt::install::DataRoot> findData(const rt::CommandLine& options) {
    using rt::install::DataRoot;
    std::vector<std::string> problems;
    auto data =
        DataRoot::find(DataRoot::Search::forThisProcess(options.dataRoot, DataRoot::gameEntries()), problems);
    if (data)
        rt::Log::write("[sudsworth] data from " + data->folder().string());
    for (std::size_t i = 0; i < problems.size(); ++i)
        rt::Log::write((i == 0 ? "[sudsworth] Error: " : "[sudsworth] ") + problems[i]);
    return data;
}

/// Loads the art and the sounds; false (and every problem logged) when the library is broken.
bool loadLibrary(rt::Library& library, const rt::install::DataRoot& data) {
    using rt::assets::AssetLibrary;
    game::registerGameClasses(library);
    bool ok = true;
    for (const auto& report :
         {AssetLibrary::loadArt(data.art().string(), library),
          AssetLibrary::loadSounds(data.sounds().string(), library), AssetLibrary::check(library)}) {
        for (const auto& warning : report.warnings)
            rt::Log::write("[assets] warning: " + warning);
        for (const auto& error : report.errors)
            rt::Log::write("[assets] Error: " + error);
        ok = ok && report.ok();
    }
    return ok;
}

/// Sends the skip event for `step` once the title has started (the game itself never sends it).
void skipWhenStarted(rt::Runtime& runtime, rt::MovieClip& root, int step) {
    auto sent = std::make_shared<bool>(false);
    std::weak_ptr<rt::DisplayObject> weakRoot = root.shared();
    runtime.addBetweenFramesHook([sent, weakRoot, step] {
        auto clip = std::static_pointer_cast<rt::MovieClip>(weakRoot.lock());
        if (*sent || !clip || clip->currentFrame() < 2)
            return;
        *sent = true;
        rt::Log::write("[sudsworth] skipping to step " + std::to_string(step));
        game::API::eventListener.send(game::GameType::SKIP, game::BusData(step));
    });
}

int runHeadless(rt::Runtime& runtime, const rt::CommandLine& options) {
    rt::headless::HeadlessDriver driver(runtime);
    driver.setScreenshotDir(options.screenshotDir);
    driver.setScreenshotWriter(rt::render::screenshotWriter());
    driver.setFrameLimit(options.frames);
    if (options.scriptPath) {
        std::string error;
        const auto script = rt::headless::Script::load(*options.scriptPath, error);
        if (!script) {
            rt::Log::write("[headless] Error: " + error);
            return 2;
        }
        int status = driver.run(*script);
        if (options.contactSheetPath &&
            !rt::headless::writeContactSheet(driver.screenshots(), *options.contactSheetPath))
            status = 1;
        return status;
    }
    return driver.runFrames(options.frames.value_or(kDemoFrames));
}

/// Plays in the window until it is closed (or the script or `--frames` ends).
int runWindow(rt::sdl::WindowFrontEnd& front, const rt::CommandLine& options) {
    front.setScreenshotDir(options.screenshotDir);
    front.setFrameLimit(options.frames);
    std::optional<rt::headless::Script> script;
    if (options.scriptPath) {
        std::string error;
        script = rt::headless::Script::load(*options.scriptPath, error);
        if (!script) {
            rt::Log::write("[window] Error: " + error);
            return 2;
        }
    }
    return front.run(std::move(script));
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = rt::CommandLine::parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::cerr << "sudsworth: " << error << "\n" << rt::CommandLine::usage();
        return 2;
    }
    if (options->help) {
        std::cout << rt::CommandLine::usage();
        return 0;
    }
    if (options->logPath && !rt::Log::openFile(*options->logPath)) {
        std::cerr << "sudsworth: cannot write the log file \"" << *options->logPath << "\"\n";
        return 2;
    }

    const auto data = findData(*options);
    if (!data) {
        rt::Log::closeFile();
        return kBrokenData;
    }

    rt::Runtime runtime;
    // The window opens next: with no display there is nothing else to set up.
    std::unique_ptr<rt::sdl::WindowFrontEnd> window;
    if (!options->headless) {
        window =
            rt::sdl::WindowFrontEnd::open(runtime, {.title = "Sudsworth", .iconPath = data->icon().string()});
        if (!window) {
            rt::Log::closeFile();
            return 4;
        }
    }
    rt::desktop::installPlatformServices(
        runtime, *options, window ? rt::desktop::AudioOutput::Device : rt::desktop::AudioOutput::Silent);
    services::installDesktopServices(runtime, *options,
                                     window ? services::Front::Window : services::Front::Headless,
                                     data->settingsFile());
    if (!loadLibrary(runtime.library(), *data)) {
        rt::Log::write("[sudsworth] the art library is broken (see above); not starting");
        return kBrokenData;
    }
    // Headless runs are repeatable: the same script meets the same obstacles every time.
    if (!window)
        game::MathUtils::setSeed(game::MathUtils::REPEATABLE_SEED);
    auto root = runtime.library().make<rt::MovieClip>("root");
    if (!root) {
        rt::Log::write("[sudsworth] the art has no root clip; not starting");
        return kBrokenData;
    }
    root->setName("root");
    runtime.stage().addChild(root);
    if (options->skipTo)
        skipWhenStarted(runtime, *root, *options->skipTo);

    const int status = window ? runWindow(*window, *options) : runHeadless(runtime, *options);
    rt::Log::write("[sudsworth] ran " + std::to_string(runtime.frameCount()) + " frames " +
                   (window ? "in the window" : "headless") + (status == 0 ? "" : ", with errors"));
    rt::Log::closeFile();
    return status;
}
