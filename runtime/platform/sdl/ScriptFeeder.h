#pragma once

#include "runtime/core/Runtime.h"
#include "runtime/platform/headless/Script.h"
#include "runtime/platform/sdl/ExactFit.h"

#include <SDL_events.h>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rt::sdl {

/// What the window does next for a script.
enum class ScriptStep {
    Frame,      ///< run a frame (and come back)
    Screenshot, ///< show the current picture and save it as `screenshotName()` (and come back)
    End,        ///< the script is done
    Fail,       ///< a command could not be carried out (logged)
};

/// Plays a headless-driver script into a window. Its pointer, key and focus commands become SDL
/// events pushed onto the real event queue — pointer commands at the window coordinates of their
/// stage points — so they reach the game by the same road as the player's own input: SDL's
/// queue, the input router and the exact-fit mapping back to the stage. `frames N` lets N real
/// frames pass; `move` and `drag` glide one step a frame, as headless.
class ScriptFeeder {
public:
    ScriptFeeder(Runtime& runtime, headless::Script script);

    /// Pushes the events of the commands before the next frame or screenshot, and says which it
    /// is. `fit` maps the window to the stage; `windowId` is the window the events are for.
    ScriptStep feed(const ExactFit& fit, std::uint32_t windowId);
    /// The file name of the screenshot asked for by the last `feed`.
    const std::string& screenshotName() const { return m_screenshot; }

private:
    enum class GlideEnd { Hold, Release };
    struct Glide {
        Point from;
        Point to;
        int steps = 1;
        int done = 0;
        GlideEnd end = GlideEnd::Hold; ///< a drag lets go when it arrives
    };

    /// Carries out one line; a step to return, or none to go on with the next line.
    std::optional<ScriptStep> execute(const headless::ScriptLine& line);
    std::optional<Point> pointOf(const headless::Place& place, const headless::ScriptLine& line);
    ScriptStep glideStep();
    ScriptStep fail(const headless::ScriptLine& line, const std::string& why);

    bool pushMotion(Point stage);
    enum class Button { Press, Release };
    enum class Focus { Lost, Gained };

    bool pushButton(Point stage, Button button);
    bool pushWheel(int lines);
    bool pushKey(Key key);
    bool pushFocus(Focus focus);
    bool push(SDL_Event& event);

    Runtime& m_runtime;
    headless::Script m_script;
    std::size_t m_next = 0;
    long m_waitFrames = 0;
    std::optional<Glide> m_glide;
    std::size_t m_glideLine = 0; ///< the line that started the glide
    Point m_pointer;
    bool m_buttonDown = false;
    std::string m_screenshot;
    // Valid during `feed`.
    const ExactFit* m_fit = nullptr;
    std::uint32_t m_windowId = 0;
};

} // namespace rt::sdl
