#pragma once

#include "runtime/core/Runtime.h"
#include "runtime/platform/sdl/ExactFit.h"

#include <SDL_events.h>
#include <optional>

namespace rt::sdl {

/// What an event asks of the window, besides what it did to the runtime.
struct WindowRequests {
    bool pointerMoved = false;     ///< the stage's pointer moved (a dragged object may need drawing)
    bool toggleFullScreen = false; ///< F11 or Alt+Enter
    bool redraw = false;           ///< the window was exposed or resized
};

/// Turns SDL's input events into the runtime's: the left mouse button and the first finger
/// become the stage's pointer (in stage coordinates), keys and focus changes go to the
/// application, the close button asks it to exit.
///
/// SDL makes mouse events out of touches; those are ignored, since the touches themselves are
/// used. A second finger is ignored while the first is down. Key repeats are ignored: a held key
/// is one press.
class InputRouter {
public:
    explicit InputRouter(Runtime& runtime) : m_runtime(runtime) {}

    /// Handles one event; `fit` maps the window's coordinates to the stage. Adds what the window
    /// must do to `requests`.
    void handle(const SDL_Event& event, const ExactFit& fit, WindowRequests& requests);

private:
    void handleWindow(const SDL_WindowEvent& event, WindowRequests& requests);
    void handleKey(const SDL_KeyboardEvent& event, WindowRequests& requests);
    void handleFinger(const SDL_TouchFingerEvent& event, const ExactFit& fit, WindowRequests& requests);

    Runtime& m_runtime;
    /// The finger that is the pointer, while it is down.
    std::optional<SDL_FingerID> m_finger;
    SDL_TouchID m_touch = 0;
};

} // namespace rt::sdl
