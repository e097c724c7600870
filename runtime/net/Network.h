#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace rt::net {

class NetworkMonitor;
class TransferEngine;

/// The network side of one runtime: every transfer of the loaders made on it, and the
/// network-change monitor.
///
/// Threading: loaders are used and events are sent on one thread, the one that calls `poll`.
/// No event is ever sent from inside `load`, `close` or a destructor, only from `poll`.
class Network {
public:
    /// Uses the system's interfaces for the network-change notices.
    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    /// The runtime's own network, made on first use; loaders made without one use it.
    static Network& shared();

    /// Moves every transfer on without waiting, then sends the events of those that finished
    /// (an HTTP status event, then COMPLETE or IO_ERROR on each loader), then checks the
    /// network interfaces (at most once a second). The runtime calls it once between frames.
    void poll();
    /// Blocks up to `timeout` until there is network activity and moves transfers on, sending no
    /// event. For tools, tests and benchmarks; the frame loop calls `poll` only.
    void wait(std::chrono::milliseconds timeout);

    /// Transfers under way.
    std::size_t activeTransfers() const;
    /// Finished transfers whose events the next `poll` sends.
    std::size_t readyTransfers() const;

    /// Sends Event::NETWORK_CHANGE when the set of network interfaces that are up changes.
    NetworkMonitor& monitor() { return *m_monitor; }

private:
    friend class UrlLoader;

    std::shared_ptr<TransferEngine> m_engine;
    std::shared_ptr<NetworkMonitor> m_monitor;
};

} // namespace rt::net
