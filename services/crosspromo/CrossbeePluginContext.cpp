/*
 * Answers the calls of one connection by comparing the function name in turn, asking the plugin
 * object only for the device id. Once disposed, the context answers everything with an empty
 * value. "addEventListener" records the event type in m_started, which the plugin consults through
 * listensFor before it posts a package notice.
 */
#include "services/crosspromo/CrossbeePluginContext.h"

#include "runtime/core/Log.h"
#include "services/crosspromo/CrossbeePlugin.h"

namespace services::crosspromo {

namespace {

constexpr const char* kLog = "[CrossbeePlugin] ";

// Null both when there are no arguments and when the first is not text, so callers treat the two
// alike. The pointer is valid only as long as `args`.
const std::string* textArgument(const std::vector<rt::ExtensionValue>& args) {
    return args.empty() ? nullptr : std::get_if<std::string>(&args.front());
}

} // namespace

rt::ExtensionValue CrossbeePluginContext::call(std::string_view function,
                                               const std::vector<rt::ExtensionValue>& args) {
    if (disposed())
        return {};
    if (function == "isSupported")
        return true;
    if (function == "version")
        return std::string(CrossbeePlugin::NATIVE_VERSION);
    if (function == "implementation")
        return std::string(CrossbeePlugin::IMPLEMENTATION);
    if (function == "deviceUniqueId") {
        const std::string* type = textArgument(args);
        auto plugin = m_plugin.lock();
        if (!plugin)
            return {};
        auto id = plugin->deviceUniqueId(type ? *type : CrossbeePlugin::VENDOR);
        if (!id)
            return {};
        return *id;
    }
    if (function == "addEventListener") {
        const std::string* type = textArgument(args);
        if (!type || *type != CrossbeePlugin::PACKAGE_REMOVED) {
            rt::Log::write(std::string(kLog) + "no notices of type \"" + (type ? *type : std::string()) +
                           "\"");
            return false;
        }
        // A set, so asking twice changes nothing.
        m_started.insert(*type);
        return true;
    }
    rt::Log::write(std::string(kLog) + "unknown call \"" + std::string(function) + "\"");
    return {};
}

} // namespace services::crosspromo
