#pragma once

#include "runtime/core/Runtime.h"
#include "runtime/platform/headless/Script.h"
#include "runtime/platform/sdl/FramePacer.h"
#include "runtime/platform/sdl/InputRouter.h"
#include "runtime/platform/sdl/SdlWindow.h"
#include "runtime/render/cairo/Renderer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt::sdl {

/// Plays a runtime in a window: frames at the stage's frame rate on the real clock, the
/// player's mouse, touch and keys as the runtime's input, the stage drawn once a frame.
///
/// Between frames it waits for input (`SDL_WaitEventTimeout`) and hands it on at once. While
/// something is dragged, or the system pointer is hidden because a tool stands in for it, a
/// pointer move that changed the display list is drawn straight away, without waiting for the
/// next frame. The stage's display state is followed (full screen or not), and so are its
/// pointer's visibility and shape (the hand over button-mode objects). F11 and Alt+Enter
/// switch full screen and set the stage's display state to match.
///
/// Only one can be open at a time.
class WindowFrontEnd {
public:
    /// Starts SDL's video and opens the window. Null, with a log line, when there is no display
    /// (neither DISPLAY nor WAYLAND_DISPLAY is set, or SDL cannot reach it) or no window opens.
    static std::unique_ptr<WindowFrontEnd> open(Runtime& runtime, const WindowOptions& options = {});
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    /// Where the script's screenshots go (the current directory when not set).
    void setScreenshotDir(std::string dir) { m_screenshotDir = std::move(dir); }
    /// Stops each run after this many frames, even in the middle of a script.
    void setFrameLimit(std::optional<long> frames) { m_frameLimit = frames; }

    /// Plays until the application exits (the window is closed, an unhandled back key), the frame
    /// limit is reached or the script ends. A script drives the window with its input (see
    /// `ScriptFeeder`); its screenshots are pictures read back from the window. 0 when the run
    /// ended normally, 1 when a script command failed (logged).
    int run(std::optional<headless::Script> script = std::nullopt);

    /// Handles the input waiting in SDL's queue now, without running a frame.
    void pumpEvents();

    SdlWindow& window() { return *m_window; }
    /// Paths of the screenshots written, in order.
    const std::vector<std::string>& screenshots() const { return m_screenshots; }
    /// Frames dropped because the run fell too far behind.
    std::uint64_t framesSkipped() const { return m_framesSkipped; }

private:
    WindowFrontEnd(Runtime& runtime, std::unique_ptr<SdlWindow> window);

    double elapsedMs() const;
    ExactFit fit() const;
    /// Handles input until `dueMs` (or the exit).
    void waitUntil(double dueMs);
    void handle(const SDL_Event& event, WindowRequests& requests);
    void afterInput(const WindowRequests& requests);
    void followStage();
    void toggleFullScreen();
    void draw();
    bool writeScreenshot(const std::string& fileName);
    bool stopping(long framesRun) const;

    Runtime& m_runtime;
    std::unique_ptr<SdlWindow> m_window;
    render::Renderer m_renderer;
    InputRouter m_router;
    std::string m_screenshotDir = ".";
    std::optional<long> m_frameLimit;
    std::vector<std::string> m_screenshots;
    std::uint64_t m_framesSkipped = 0;
    /// When the runtime's clock started (the first run), on the steady clock.
    std::optional<double> m_startMs;
    StageDisplayState m_followedState = StageDisplayState::Normal;
    /// The display list's change count when it was last drawn.
    std::uint64_t m_drawnEpoch = ~0ULL;
};

} // namespace rt::sdl
