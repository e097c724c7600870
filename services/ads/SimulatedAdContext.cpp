/*
 * Passes extension calls and disposal on to the simulation through a weak pointer, so that a
 * context does not keep the simulation alive.
 */
#include "services/ads/SimulatedAdContext.h"

#include "services/ads/SimulatedAds.h"

namespace services {

rt::ExtensionValue SimulatedAdContext::call(std::string_view function,
                                            const std::vector<rt::ExtensionValue>& args) {
    if (disposed())
        return {};
    auto owner = m_owner.lock();
    return owner ? owner->handle(*this, function, args) : rt::ExtensionValue{};
}

void SimulatedAdContext::dispose() {
    if (disposed())
        return;
    // The base goes first, so that post() finds the context disposed and sends it no CLOSED.
    rt::ExtensionContext::dispose();
    if (auto owner = m_owner.lock())
        owner->contextDisposed(*this);
}

} // namespace services
