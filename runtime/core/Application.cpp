/*
 * Holds the one application object and turns calls from the front end into events. Quitting is
 * only a request: exit() raises a flag when no listener objects, and exitRequested() reports it.
 */
#include "runtime/core/Application.h"

#include "runtime/core/Log.h"

namespace rt {

Application& Application::instance() {
    // Owned by a shared pointer so listeners can hold it weakly like any dispatcher.
    static const std::shared_ptr<Application> app(new Application());
    return *app;
}

void Application::deactivate() {
    if (!m_active)
        return;
    // Set before the event goes out, so a listener sees the new state and a repeated call from it
    // does nothing.
    m_active = false;
    Event e(Event::DEACTIVATE);
    dispatchEvent(e);
}

void Application::activate() {
    if (m_active)
        return;
    m_active = true;
    Event e(Event::ACTIVATE);
    dispatchEvent(e);
}

void Application::keyDown(Key key, unsigned keyCode) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, key, keyCode);
    const bool proceed = dispatchEvent(e);
    if (key == Key::Back && proceed)
        exit();
}

void Application::exit() {
    if (m_exitRequested)
        return;
    Event e(Event::EXITING, false, true);
    if (dispatchEvent(e)) {
        Log::write("[runtime] exiting");
        m_exitRequested = true;
    }
}

void Application::reset() {
    removeAllEventListeners();
    m_device = {};
    m_active = true;
    m_exitRequested = false;
}

} // namespace rt
