#pragma once

#include "runtime/io/Places.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class ExtensionRegistry;
} // namespace rt

namespace services::crosspromo {

class CrossbeePluginContext;

/// The desktop stand-in of the native cross-promotion extension "com.crossbee.Plugin".
/// It answers "isSupported", "version", "implementation", "deviceUniqueId" (a random id made
/// once per installation and kept in the private storage) and "addEventListener"; removals of
/// packages are raised by hand (tests, developer option) and reach every open context that
/// asked for them, between frames.
class CrossbeePlugin : public std::enable_shared_from_this<CrossbeePlugin> {
public:
    static constexpr const char* EXTENSION_ID = "com.crossbee.Plugin";
    static constexpr const char* NATIVE_VERSION = "1.0.119-desktop";
    static constexpr const char* IMPLEMENTATION = "desktop stand-in";
    static constexpr const char* VENDOR = "vendor";
    static constexpr const char* PACKAGE_REMOVED = "packagemanager:packageremoved";
    static constexpr const char* ERROR_CODE = "extension:error";
    /// Where the device id is kept, below the private storage (a string file).
    static constexpr const char* DEVICE_ID_FILE = "crossbeePlugin/deviceUniqueId.str";

    /// Makes the stand-in for the installation whose files lie in `places`, registers it in
    /// `registry` and makes it the one `installed` and `raisePackageRemoved` reach.
    static std::shared_ptr<CrossbeePlugin> install(rt::ExtensionRegistry& registry,
                                                   const rt::io::Places& places);

    /// The stand-in installed last, while it lives.
    static std::shared_ptr<CrossbeePlugin> installed();

    explicit CrossbeePlugin(rt::io::Places places);

    /// A new context, as the registry's factory hands it out.
    std::shared_ptr<CrossbeePluginContext> createContext();

    /// The id of this installation for `idType`: made at the first call and kept in
    /// DEVICE_ID_FILE, then the same at every call and every start. None for an id type other
    /// than "vendor" (logged).
    std::optional<std::string> deviceUniqueId(std::string_view idType);

    /// Posts a package-removed notice (content {"packageName": name}) to every open context
    /// that asked for those notices. Returns how many contexts were reached.
    int raisePackageRemoved(std::string_view packageName);
    /// Posts an "extension:error" notice with `message` to every open context.
    int raiseError(std::string_view message);
    /// Posts a notice with any code and content to every open context that may hear it
    /// (package notices only where they were asked for); for malformed notices in tests.
    int raiseStatus(const std::string& code, const std::string& content);

private:
    std::optional<std::string> loadOrMakeDeviceId();

    rt::io::Places m_places;
    std::optional<std::string> m_deviceId;
    std::vector<std::weak_ptr<CrossbeePluginContext>> m_contexts;
};

/// Developer option: raises a package-removed notice for `packageName` on the installed
/// stand-in. False (logged) when none is installed.
bool raisePackageRemoved(std::string_view packageName);

} // namespace services::crosspromo
