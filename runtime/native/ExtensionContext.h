#pragma once

#include "runtime/core/EventDispatcher.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

/// A value passed to or returned from a native extension.
using ExtensionValue = std::variant<std::monostate, bool, double, std::string>;

/// A status notice from a native extension ("code" and "level", as the extension defines them).
class StatusEvent : public Event {
public:
    static constexpr const char* STATUS = "status";

    StatusEvent(std::string code, std::string level)
        : Event(STATUS), m_code(std::move(code)), m_level(std::move(level)) {}
    const std::string& code() const { return m_code; }
    const std::string& level() const { return m_level; }

private:
    std::string m_code;
    std::string m_level;
};

/// One open connection to a native extension: operations called by name, status notices back.
/// Notices posted from any thread reach listeners on the runtime thread, between frames.
class ExtensionContext : public EventDispatcher {
public:
    ~ExtensionContext() override = default;

    /// Runs the named operation; an unknown one gives an empty value (and should log).
    virtual ExtensionValue call(std::string_view function, const std::vector<ExtensionValue>& args) = 0;
    /// Closes the connection: no call does anything and no notice arrives afterwards.
    virtual void dispose() { m_disposed = true; }
    bool disposed() const { return m_disposed; }

    /// Queues a STATUS notice for delivery between frames.
    void postStatus(std::string code, std::string level);

private:
    bool m_disposed = false;
};

} // namespace rt
