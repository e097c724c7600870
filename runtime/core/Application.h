#pragma once

#include "runtime/core/EventDispatcher.h"

#include <string>

namespace rt {

/// Facts about the device the game runs on; desktop values unless the settings say otherwise.
struct DeviceFacts {
    std::string manufacturer = "Linux";
    std::string languageCode = "en";
    double screenInches = 15.6;
    /// The content entry of the application descriptor (the file the game starts from).
    std::string descriptorContent = "sudsworth.swf";
};

/// The application's life: activate, deactivate and exiting notices, keys, quitting.
class Application : public EventDispatcher {
public:
    static Application& instance();

    const DeviceFacts& device() const { return m_device; }
    void setDevice(DeviceFacts facts) { m_device = std::move(facts); }

    /// The front end lost or regained focus (or the window was minimised or restored).
    void deactivate();
    void activate();
    bool isActive() const { return m_active; }

    /// A key press: KEY_DOWN goes to the application's listeners (by priority); an unhandled
    /// back key, whose default was not prevented, quits the application.
    void keyDown(Key key, unsigned keyCode = 0);

    /// Sends EXITING (cancelable) and, unless a listener prevents it, asks the front end to quit.
    void exit();
    bool exitRequested() const { return m_exitRequested; }

    /// A fresh state for a new runtime (listeners are dropped too).
    void reset();

private:
    Application() = default;

    DeviceFacts m_device;
    bool m_active = true;
    bool m_exitRequested = false;
};

} // namespace rt
