#pragma once

#include "runtime/core/Runtime.h"
#include "runtime/platform/headless/Script.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt::headless {

/// Runs a runtime without a window on the virtual clock (exactly 1000 / frame rate ms a frame),
/// feeding it the input of a script.
class HeadlessDriver {
public:
    /// Writes a picture of the stage to `path`; false when it could not.
    using ScreenshotWriter = std::function<bool(Runtime&, const std::string& path)>;

    explicit HeadlessDriver(Runtime& runtime) : m_runtime(runtime) {}

    void setScreenshotDir(std::string dir) { m_screenshotDir = std::move(dir); }
    void setScreenshotWriter(ScreenshotWriter writer) { m_writeScreenshot = std::move(writer); }
    /// Stops after this many frames in all, even in the middle of a script.
    void setFrameLimit(std::optional<long> frames) { m_frameLimit = frames; }

    /// Runs every line of the script; 0 when it ran to the end (or the limit), 1 on an error.
    int run(const Script& script);
    /// Runs `frames` frames with no input.
    int runFrames(long frames);

    /// Paths of the screenshots this driver wrote, in order.
    const std::vector<std::string>& screenshots() const { return m_screenshots; }

    /// The object at a path of child names from the root ("stepMC.btnPlay"), or null with a reason.
    static DisplayObject* resolve(Runtime& runtime, const std::string& path, std::string& error);

private:
    enum class Flow { Go, Stop, Fail };

    Flow execute(const ScriptLine& line);
    Flow frame();
    void settle();
    Flow frames(long count);
    std::optional<Point> pointOf(const Place& place, const ScriptLine& line);
    Flow glide(Point to, int frames);
    Flow fail(const ScriptLine& line, const std::string& why);

    Runtime& m_runtime;
    std::string m_screenshotDir = ".";
    ScreenshotWriter m_writeScreenshot;
    std::optional<long> m_frameLimit;
    long m_framesRun = 0;
    std::vector<std::string> m_screenshots;
};

} // namespace rt::headless
