#include "runtime/net/Network.h"

#include "runtime/net/NetworkMonitor.h"
#include "runtime/net/TransferEngine.h"

namespace rt::net {

Network::Network()
    : m_engine(std::make_shared<TransferEngine>()), m_monitor(std::make_shared<NetworkMonitor>()) {}

Network::~Network() = default;

Network& Network::shared() {
    static Network network;
    return network;
}

void Network::poll() {
    // Held here: a listener may throw away the last loader, or even this network's owner.
    const auto engine = m_engine;
    const auto monitor = m_monitor;
    engine->collect();
    engine->deliver();
    monitor->poll(std::chrono::steady_clock::now());
}

void Network::wait(std::chrono::milliseconds timeout) {
    m_engine->wait(timeout);
}

std::size_t Network::activeTransfers() const {
    return m_engine->activeCount();
}

std::size_t Network::readyTransfers() const {
    return m_engine->readyCount();
}

} // namespace rt::net
