#pragma once

#include "runtime/native/ExtensionContext.h"

#include <memory>
#include <set>
#include <string>

namespace services::crosspromo {

class CrossbeePlugin;

/// One open connection to the desktop stand-in of "com.crossbee.Plugin".
class CrossbeePluginContext : public rt::ExtensionContext {
public:
    explicit CrossbeePluginContext(std::weak_ptr<CrossbeePlugin> plugin) : m_plugin(std::move(plugin)) {}

    /// "isSupported" → true; "version" and "implementation" → texts; "deviceUniqueId" (id type,
    /// "vendor" when not given) → the installation's id; "addEventListener" (event type) →
    /// true once those notices are started. Anything else is logged and answers nothing.
    rt::ExtensionValue call(std::string_view function, const std::vector<rt::ExtensionValue>& args) override;

    /// True once "addEventListener" asked for notices of `type`.
    bool listensFor(const std::string& type) const { return m_started.contains(type); }

private:
    std::weak_ptr<CrossbeePlugin> m_plugin;
    std::set<std::string, std::less<>> m_started;
};

} // namespace services::crosspromo
