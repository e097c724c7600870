/*
 * Plays the runtime in a window on the real clock. Each turn of `run` asks the script feeder, if
 * there is one, for its next step, handles input until the pacer's next due time, and runs a
 * frame; the frame hook follows the stage's state and draws. Events pass through the router, which
 * notes what the window must do in a `WindowRequests`, and `afterInput` acts on it. Times are
 * milliseconds since the first run began, so they go on counting across runs.
 */
#include "runtime/platform/sdl/WindowFrontEnd.h"

#include "runtime/core/Log.h"
#include "runtime/platform/sdl/ScriptFeeder.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rt::sdl {

namespace {

constexpr const char* kNoDisplay = "[window] no display: run with --headless for the headless demo";

// Set once `open` has succeeded and cleared at the end of the destructor, which is what allows the
// next window.
bool g_open = false;

// A variable that is set but empty counts as not set.
bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// The steady clock does not jump when the system's time is changed, so frame times cannot run
// backwards.
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

/// Writes the picture as a PNG through a temporary file, so a failed write leaves nothing broken.
bool writePng(cairo_surface_t* picture, const std::string& path) {
    // The temporary file lies beside the target, so the rename stays within one directory:
    // `shot.png` is first written as `shot.png.part`.
    const std::string temporary = path + ".part";
    std::error_code ec;
    const cairo_status_t status = cairo_surface_write_to_png(picture, temporary.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        // The outcome of the removal is ignored, as there may be no file to remove; the write's
        // own status is what gets logged.
        std::filesystem::remove(temporary, ec);
        Log::write("[window] could not write screenshot " + path + ": " + cairo_status_to_string(status));
        return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        Log::write("[window] could not write screenshot " + path + ": " + ec.message());
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(Runtime& runtime, const WindowOptions& options) {
    if (g_open) {
        Log::write("[window] Error: a window is already open");
        return nullptr;
    }
    // With no display named, SDL could still try other video drivers (a console's KMS device);
    // a named driver (SDL_VIDEODRIVER) is the caller's own choice.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        Log::write(kNoDisplay);
        return nullptr;
    }
    // The first click on a window that is not focused is a click, not only a focus change.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Keeps a full-screen window up when the focus goes elsewhere, for example to a second
    // display.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The frame is drawn by Cairo; the window takes it through the display's own shared memory
    // (XShm, wl_shm), with no GL context made only to copy it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::write(std::string(kNoDisplay) + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    auto window = SdlWindow::create(options);
    if (!window) {
        // Balances the SDL_InitSubSystem above. No front end exists yet whose destructor would do
        // it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Desktop SDL2 starts with text input on, which can let an input method take key presses.
    SDL_StopTextInput();
    g_open = true;
    return std::unique_ptr<WindowFrontEnd>(new WindowFrontEnd(runtime, std::move(window)));
}

WindowFrontEnd::WindowFrontEnd(Runtime& runtime, std::unique_ptr<SdlWindow> window)
    : m_runtime(runtime), m_window(std::move(window)), m_router(runtime) {
    draw(); // white while the game loads
}

WindowFrontEnd::~WindowFrontEnd() {
    // The window's SDL objects must be destroyed while video still runs, so this cannot be left to
    // the member's own destruction, which comes after this body.
    m_window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The sound device may still use SDL; when nothing does, SDL's helpers (its D-Bus link) go too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
    g_open = false;
}

// 0 before the first run.
double WindowFrontEnd::elapsedMs() const {
    return m_startMs ? steadyMs() - *m_startMs : 0;
}

// Uses the window's own units, not pixels, because pointer events come in those. It is worked out
// afresh each time, so a resize counts from the next event.
ExactFit WindowFrontEnd::fit() const {
    const auto [width, height] = m_window->size();
    const Stage& stage = m_runtime.stage();
    return ExactFit(width, height, stage.stageWidth(), stage.stageHeight());
}

// The limit counts the frames of the current run only; with none set, only the exit stops the loop
// here.
bool WindowFrontEnd::stopping(long framesRun) const {
    return m_runtime.application().exitRequested() || (m_frameLimit && framesRun >= *m_frameLimit);
}

int WindowFrontEnd::run(std::optional<headless::Script> script) {
    std::optional<ScriptFeeder> feeder;
    if (script)
        feeder.emplace(m_runtime, std::move(*script));
    // The hook holds `this`, so it is taken off again before `run` returns.
    m_runtime.setFrameHook([this] {
        followStage();
        draw();
    });
    followStage();
    draw();

    // The runtime's clock starts with the first run, not while the game was being loaded.
    if (!m_startMs)
        m_startMs = steadyMs();
    // On a later run this is well above 0. Starting the pacer here keeps the time between runs
    // from counting as missed frames.
    const double firstMs = elapsedMs();
    FramePacer pacer(firstMs, m_runtime.frameDuration());
    const std::uint64_t skippedBefore = m_framesSkipped;
    long framesRun = 0;
    int status = 0;
    while (!stopping(framesRun)) {
        // The feeder only queues events; they reach the game in `waitUntil` or, before a
        // screenshot, in `pumpEvents`.
        if (feeder) {
            const ScriptStep step = feeder->feed(fit(), m_window->id());
            if (step == ScriptStep::End)
                break;
            if (step == ScriptStep::Fail) {
                status = 1;
                break;
            }
            if (step == ScriptStep::Screenshot) {
                // Lets the commands before the screenshot take effect first, so that the picture
                // shows their result.
                pumpEvents();
                if (m_runtime.application().exitRequested())
                    break;
                if (!writeScreenshot(feeder->screenshotName())) {
                    status = 1;
                    break;
                }
                // Back to the script without waiting or running a frame, so a screenshot neither
                // counts towards the frame limit nor moves the game on.
                continue;
            }
        }
        // The game may change its frame rate while it runs, so the pacer is told each turn before
        // it is asked for the next due time.
        pacer.setFrameDuration(m_runtime.frameDuration(), elapsedMs());
        waitUntil(pacer.nextDue());
        if (m_runtime.application().exitRequested())
            break;
        // Read after the wait, so it may lie past the due time. The runtime and the pacer get the
        // same value and agree on when the frame ran.
        const double nowMs = elapsedMs();
        m_runtime.runFrame(nowMs);
        ++framesRun;
        pacer.frameRan(nowMs);
    }
    // Adds this run's dropped frames to those of earlier runs.
    m_framesSkipped = skippedBefore + pacer.framesSkipped();
    if (pacer.framesSkipped() > 0)
        Log::write("[window] " + std::to_string(pacer.framesSkipped()) + " frames dropped to keep time");
    m_runtime.setFrameHook(nullptr);
    return status;
}

// Handles the queue before looking at the time, so input still gets through when frames run late
// and the due time has already passed.
void WindowFrontEnd::waitUntil(double dueMs) {
    for (;;) {
        pumpEvents();
        if (m_runtime.application().exitRequested())
            return;
        const double now = elapsedMs();
        if (now >= dueMs)
            return;
        SDL_Event event;
        // Rounded up because the timeout is in whole milliseconds: with 0.4 ms left, cutting it to
        // 0 would spin without sleeping, while 1 sleeps and wakes slightly late.
        if (SDL_WaitEventTimeout(&event, int(std::ceil(dueMs - now))) == 1) {
            WindowRequests requests;
            handle(event, requests);
            afterInput(requests);
        }
    }
}

// The whole batch shares one `WindowRequests`, so a burst of pointer moves leads to at most one
// redraw at the end.
void WindowFrontEnd::pumpEvents() {
    WindowRequests requests;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1)
        handle(event, requests);
    afterInput(requests);
}

void WindowFrontEnd::handle(const SDL_Event& event, WindowRequests& requests) {
    m_router.handle(event, fit(), requests);
}

void WindowFrontEnd::afterInput(const WindowRequests& requests) {
    if (requests.toggleFullScreen)
        toggleFullScreen();
    followStage();
    const Stage& stage = m_runtime.stage();
    // In these cases something in the picture may follow the pointer and would lag if it waited
    // for the next frame.
    const bool followsPointer = stage.dragged() != nullptr || !stage.pointerVisible();
    // Comparing with the count at the last drawing skips moves that changed nothing; `redraw`
    // draws regardless of it.
    const bool moved =
        requests.pointerMoved && followsPointer && DisplayObject::changeEpoch() != m_drawnEpoch;
    if (moved || requests.redraw)
        draw();
}

// Compares with the state last followed, not with the window's mode, so a switch that SDL refuses
// is logged once and not tried again on each call.
void WindowFrontEnd::followStage() {
    Stage& stage = m_runtime.stage();
    if (stage.displayState() != m_followedState) {
        m_followedState = stage.displayState();
        m_window->setMode(m_followedState == StageDisplayState::Normal ? WindowMode::Windowed
                                                                       : WindowMode::FullScreen);
    }
    m_window->setPointer(stage.pointerVisible() ? PointerShown::Shown : PointerShown::Hidden,
                         stage.wantsHandCursor() ? PointerShape::Hand : PointerShape::Arrow);
}

// The window's real mode decides the direction. Setting `m_followedState` and the stage to the
// same state keeps `followStage` from seeing a change and switching again.
void WindowFrontEnd::toggleFullScreen() {
    const bool full = m_window->mode() == WindowMode::FullScreen;
    m_followedState = full ? StageDisplayState::Normal : StageDisplayState::FullScreenInteractive;
    m_window->setMode(full ? WindowMode::Windowed : WindowMode::FullScreen);
    m_runtime.stage().setDisplayState(m_followedState);
}

void WindowFrontEnd::draw() {
    m_window->present(m_runtime.stage(), m_renderer);
    // Taken after the drawing, so a pointer move redraws only for changes made since.
    m_drawnEpoch = DisplayObject::changeEpoch();
}

bool WindowFrontEnd::writeScreenshot(const std::string& fileName) {
    const std::string path = m_screenshotDir + "/" + fileName;
    const render::SurfacePtr picture = m_window->presentAndCapture(m_runtime.stage(), m_renderer);
    // The capture also shows the stage, so it counts as a drawing just as in `draw`.
    m_drawnEpoch = DisplayObject::changeEpoch();
    if (!picture || !writePng(picture.get(), path)) {
        Log::write("[window] Error: could not take screenshot \"" + path + "\"");
        return false;
    }
    Log::write("[window] screenshot " + path);
    m_screenshots.push_back(path);
    return true;
}

} // namespace rt::sdl
