/*
 * Detects network changes by comparing sorted lists of "name address" entries. The constructor
 * takes the starting list, and `poll` takes a new one at intervals, replaces the stored list when
 * it differs and sends the event. A failed first listing turns the monitor off for good, while a
 * later failure only skips that look.
 */
#include "runtime/net/NetworkMonitor.h"

#include "runtime/core/Log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace rt::net {

NetworkMonitor::NetworkMonitor() : NetworkMonitor(&NetworkMonitor::systemInterfaces) {}

NetworkMonitor::NetworkMonitor(Lister lister) : m_lister(std::move(lister)) {
    // An empty lister counts as a failed listing, since calling it would throw.
    auto first = m_lister ? m_lister() : std::nullopt;
    if (!first) {
        m_available = false;
        Log::write("[net] ERROR:: could not instantiate the network monitor (network interfaces cannot be "
                   "listed); no network-change notices");
        return;
    }
    m_interfaces = std::move(*first);
    // A lister may return its entries in another order each time; sorting here and in `poll` keeps
    // that from looking like a change.
    std::sort(m_interfaces.begin(), m_interfaces.end());
}

std::optional<std::vector<std::string>> NetworkMonitor::systemInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::write(std::string("[net] getifaddrs: ") + std::strerror(errno));
        return std::nullopt;
    }
    std::vector<std::string> entries;
    for (const ifaddrs* it = list; it; it = it->ifa_next) {
        // An interface without an address is listed with a null `ifa_addr`, which must not be read
        // below.
        if (!it->ifa_addr || !it->ifa_name)
            continue;
        const unsigned flags = it->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK))
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        const int family = it->ifa_addr->sa_family;
        const void* address = nullptr;
        if (family == AF_INET)
            address = &reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
        else if (family == AF_INET6)
            address = &reinterpret_cast<const sockaddr_in6*>(it->ifa_addr)->sin6_addr;
        // Entries of other families leave `address` null and are dropped here.
        if (!address || !inet_ntop(family, address, text, sizeof text))
            continue;
        entries.push_back(std::string(it->ifa_name) + " " + text);
    }
    freeifaddrs(list);
    std::sort(entries.begin(), entries.end());
    // `unique` removes only neighbouring duplicates, so it depends on the sort before it.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

void NetworkMonitor::poll(std::chrono::steady_clock::time_point now) {
    if (!m_available)
        return;
    // The first poll looks at once. After a look at 0 ms, a poll at 400 ms returns here and one at
    // 1000 ms looks again.
    if (m_lastCheck && now - *m_lastCheck < kCheckInterval)
        return;
    // Set before listing, so a failed look also waits a full interval before the next.
    m_lastCheck = now;
    auto current = m_lister();
    if (!current) {
        // Worked before: a passing failure; look again next time.
        if (!m_reportedFailure)
            Log::write("[net] network monitor: interfaces could not be listed this time");
        // Not set back after a success, so later failures go unlogged. The stored list is kept,
        // and a change during the failure shows at the next good look.
        m_reportedFailure = true;
        return;
    }
    std::sort(current->begin(), current->end());
    if (*current == m_interfaces)
        return;
    // Stored before the event goes out, so listeners reading `interfaces` see the new list.
    m_interfaces = std::move(*current);
    Event change(Event::NETWORK_CHANGE);
    dispatchEvent(change);
}

} // namespace rt::net
