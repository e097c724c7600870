#pragma once

#include "runtime/core/EventDispatcher.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt::net {

/// Sends Event::NETWORK_CHANGE when the set of network interfaces that are up and running,
/// loopback left out, changes: one coming or going, or gaining or losing an address. It looks at
/// most once a second, from `poll`. When the interfaces cannot be listed at all it says so in the
/// log once, reports `isAvailable` false and never sends anything.
class NetworkMonitor : public EventDispatcher {
public:
    /// The interfaces as sorted entries ("eth0 10.0.0.5"), or nullopt when they cannot be listed.
    using Lister = std::function<std::optional<std::vector<std::string>>()>;

    static constexpr std::chrono::milliseconds kCheckInterval{1000};

    /// Watches the system's interfaces (`systemInterfaces`).
    NetworkMonitor();
    /// Watches what `lister` reports. Lists once at once, as the starting point.
    explicit NetworkMonitor(Lister lister);

    /// The interfaces up and running, without loopback: "name address" for each IPv4 and IPv6
    /// address, sorted. Nullopt when the system cannot tell.
    static std::optional<std::vector<std::string>> systemInterfaces();

    /// Lists the interfaces again if the last look was `kCheckInterval` or longer before `now`
    /// (or there was none yet), and sends NETWORK_CHANGE when they differ.
    void poll(std::chrono::steady_clock::time_point now);

    /// False when the interfaces could not be listed at start: no notice will ever come.
    bool isAvailable() const { return m_available; }
    /// The interfaces seen at the last look.
    const std::vector<std::string>& interfaces() const { return m_interfaces; }

private:
    Lister m_lister;
    std::vector<std::string> m_interfaces;
    std::optional<std::chrono::steady_clock::time_point> m_lastCheck;
    bool m_available = true;
    bool m_reportedFailure = false;
};

} // namespace rt::net
