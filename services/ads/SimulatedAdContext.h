#pragma once

#include "runtime/native/ExtensionContext.h"

#include <memory>

namespace services {

class SimulatedAds;

/// One context of the simulated advertising extension; its calls go to the simulation.
class SimulatedAdContext : public rt::ExtensionContext {
public:
    /// What the context stands for: the ad platform itself or one of its advert objects.
    enum class Role { Platform, Banner, Interstitial, Rewarded };

    SimulatedAdContext(std::weak_ptr<SimulatedAds> owner, Role role)
        : m_owner(std::move(owner)), m_role(role) {}

    Role role() const { return m_role; }
    /// Runs the operation in the simulation; empty once the simulation or the context is gone.
    rt::ExtensionValue call(std::string_view function, const std::vector<rt::ExtensionValue>& args) override;
    /// Closes the context; the advert object it stands for goes with it.
    void dispose() override;

private:
    std::weak_ptr<SimulatedAds> m_owner;
    Role m_role;
};

} // namespace services
