/*
 * Passes SDL events on to the stage and the application, and notes in the caller's requests what
 * the window itself has to do. Positions go through the fit first, so the stage sees its own
 * coordinates. Mouse and touch share the stage's single pointer; the finger that holds it is
 * remembered between calls, from its press to its release.
 */
#include "runtime/platform/sdl/InputRouter.h"

#include "runtime/platform/sdl/KeyMap.h"

#include <SDL_touch.h>

namespace rt::sdl {

void InputRouter::handle(const SDL_Event& event, const ExactFit& fit, WindowRequests& requests) {
    Stage& stage = m_runtime.stage();
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        stage.pointerMove(fit.toStage({double(event.motion.x), double(event.motion.y)}));
        requests.pointerMoved = true;
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return;
        const Point p = fit.toStage({double(event.button.x), double(event.button.y)});
        // A button event can carry a place that no motion event reported, so the pointer is
        // brought there before the press or release. When it is there already, no move is sent and
        // no pointer request is raised.
        if (p.x != stage.pointer().x || p.y != stage.pointer().y) {
            stage.pointerMove(p);
            requests.pointerMoved = true;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN)
            stage.pointerDown(p);
        else
            stage.pointerUp(p);
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return;
        // A flipped wheel reports its direction reversed, so 3 becomes -3 to keep one meaning of
        // the sign for the stage.
        const int lines = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        stage.pointerWheel(lines);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(event.tfinger, fit, requests);
        return;
    case SDL_KEYDOWN:
        handleKey(event.key, requests);
        return;
    case SDL_WINDOWEVENT:
        handleWindow(event.window, requests);
        return;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        m_runtime.application().exit();
        return;
    default:
        return;
    }
}

void InputRouter::handleFinger(const SDL_TouchFingerEvent& event, const ExactFit& fit,
                               WindowRequests& requests) {
    Stage& stage = m_runtime.stage();
    if (event.type == SDL_FINGERDOWN) {
        // The first finger keeps the pointer until it lifts.
        if (m_finger)
            return;
        m_finger = event.fingerId;
        m_touch = event.touchId;
    } else if (!m_finger || *m_finger != event.fingerId || m_touch != event.touchId) {
        return;
    }
    const Point p = fit.fractionToStage(event.x, event.y);
    // A finger has no position before it touches, so the pointer must move there ahead of the
    // press.
    stage.pointerMove(p);
    requests.pointerMoved = true;
    if (event.type == SDL_FINGERDOWN) {
        stage.pointerDown(p);
    } else if (event.type == SDL_FINGERUP) {
        stage.pointerUp(p);
        m_finger.reset();
    }
}

void InputRouter::handleKey(const SDL_KeyboardEvent& event, WindowRequests& requests) {
    // Dropping repeats also keeps a held F11 from switching full screen back and forth.
    if (event.repeat != 0)
        return;
    const KeyAction action = keyAction(event.keysym.sym, event.keysym.mod);
    if (action.target == KeyTarget::ToggleFullScreen) {
        requests.toggleFullScreen = true;
        return;
    }
    m_runtime.application().keyDown(action.key, action.keyCode);
}

void InputRouter::handleWindow(const SDL_WindowEvent& event, WindowRequests& requests) {
    Application& application = m_runtime.application();
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        // Minimising a window may bring both events, so the application can be told twice in a
        // row; the same holds for activate.
        application.deactivate();
        return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        application.activate();
        return;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        requests.redraw = true;
        return;
    default:
        return;
    }
}

} // namespace rt::sdl
