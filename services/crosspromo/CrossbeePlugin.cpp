/*
 * Stands in for a native cross-promotion extension: it hands out contexts through the registry,
 * keeps one device id in a string file and passes raised notices to the open contexts. The
 * registered factory owns the plugin, while plugin and contexts know each other only through weak
 * pointers, so neither keeps the other alive. Package and error notices both go through
 * raiseStatus, which picks the contexts and posts to each.
 */
#include "services/crosspromo/CrossbeePlugin.h"

#include "runtime/core/Log.h"
#include "runtime/io/StringFile.h"
#include "runtime/native/ExtensionRegistry.h"
#include "services/crosspromo/CrossbeePluginContext.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

namespace services::crosspromo {

namespace {

constexpr const char* kLog = "[CrossbeePlugin] ";

// One slot for the whole process, made at first use. It is weak, so it does not keep a plugin
// alive once the registry and the other owners have let go.
std::weak_ptr<CrossbeePlugin>& lastInstalled() {
    static std::weak_ptr<CrossbeePlugin> plugin;
    return plugin;
}

/// A random version-4 UUID in lower case, as vendor ids are written.
std::string makeUuid() {
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    // Four 32-bit draws fill the 16 bytes, each word cut up from its lowest byte.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // The upper half of byte 6 carries the version and the top two bits of byte 8 the variant; the
    // other bits stay random. 0xFF becomes 0x4F in the first and 0xBF in the second.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace

std::shared_ptr<CrossbeePlugin> CrossbeePlugin::install(rt::ExtensionRegistry& registry,
                                                        const rt::io::Places& places) {
    auto plugin = std::make_shared<CrossbeePlugin>(places);
    // The registry keeps the stand-in while it is registered.
    registry.registerExtension(EXTENSION_ID,
                               [plugin](const std::string&) -> std::shared_ptr<rt::ExtensionContext> {
                                   return plugin->createContext();
                               });
    lastInstalled() = plugin;
    return plugin;
}

std::shared_ptr<CrossbeePlugin> CrossbeePlugin::installed() {
    return lastInstalled().lock();
}

CrossbeePlugin::CrossbeePlugin(rt::io::Places places) : m_places(std::move(places)) {}

// Expired entries are dropped here so that the list does not grow as contexts come and go. The
// plugin must be owned by a shared_ptr, as `install` arranges; otherwise weak_from_this is empty
// and the context cannot answer "deviceUniqueId".
std::shared_ptr<CrossbeePluginContext> CrossbeePlugin::createContext() {
    std::erase_if(m_contexts, [](const auto& c) { return c.expired(); });
    auto context = std::make_shared<CrossbeePluginContext>(weak_from_this());
    m_contexts.push_back(context);
    return context;
}

std::optional<std::string> CrossbeePlugin::deviceUniqueId(std::string_view idType) {
    if (idType != VENDOR) {
        rt::Log::write(std::string(kLog) + "no device id of type \"" + std::string(idType) + "\"");
        return std::nullopt;
    }
    // An id that could not be written to disk still stays in m_deviceId for the rest of the run.
    // When no id came back, nothing is remembered and the next call tries again.
    if (!m_deviceId)
        m_deviceId = loadOrMakeDeviceId();
    return m_deviceId;
}

std::optional<std::string> CrossbeePlugin::loadOrMakeDeviceId() {
    const auto path = m_places.resolve(rt::io::Place::PrivateStorage, DEVICE_ID_FILE);
    if (!path)
        return std::nullopt;
    const rt::io::StringFileRead read = rt::io::StringFile::read(*path);
    // An empty text does not count as an id; the code goes on to make a new one.
    if (read.ok() && !read.text.empty())
        return read.text;
    if (read.status == rt::io::StringFileStatus::Unreadable) {
        // Keep the broken file for inspection rather than overwrite it.
        std::filesystem::path aside = *path;
        // += appends without a separator, so the name becomes "deviceUniqueId.str.corrupt" in the
        // same folder.
        aside += ".corrupt";
        std::error_code error;
        // With an error_code argument a failed rename does not throw; it is only logged, and an id
        // is still made.
        std::filesystem::rename(*path, aside, error);
        rt::Log::write(std::string(kLog) + "the device id file is unreadable; " +
                       (error ? "it could not be set aside (" + error.message() + ")"
                              : "kept aside as " + aside.string()) +
                       "; making a new id");
    }
    std::string id = makeUuid();
    if (rt::io::StringFile::write(*path, id))
        rt::Log::write(std::string(kLog) + "made the device id of this installation");
    else
        rt::Log::write(std::string(kLog) + "could not keep the new device id; it lasts until the game ends");
    return id;
}

int CrossbeePlugin::raiseStatus(const std::string& code, const std::string& content) {
    int reached = 0;
    std::erase_if(m_contexts, [](const auto& c) { return c.expired(); });
    for (const auto& weak : m_contexts) {
        auto context = weak.lock();
        // A disposed context may still be held by its user, so a successful lock alone does not
        // mean that it is open.
        if (!context || context->disposed())
            continue;
        if (code == PACKAGE_REMOVED && !context->listensFor(PACKAGE_REMOVED))
            continue;
        context->postStatus(code, content);
        ++reached;
    }
    return reached;
}

int CrossbeePlugin::raisePackageRemoved(std::string_view packageName) {
    const nlohmann::json content = {{"packageName", std::string(packageName)}};
    // Invalid UTF-8 in the name is replaced, where dump's default would throw. The indent of -1
    // keeps the text on one line, as in {"packageName":"some.name"}.
    return raiseStatus(PACKAGE_REMOVED,
                       content.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int CrossbeePlugin::raiseError(std::string_view message) {
    return raiseStatus(ERROR_CODE, std::string(message));
}

// True means only that a plugin was found; the number of contexts reached is dropped and may be 0.
bool raisePackageRemoved(std::string_view packageName) {
    auto plugin = CrossbeePlugin::installed();
    if (!plugin) {
        rt::Log::write(std::string(kLog) + "not installed; no package removal raised");
        return false;
    }
    plugin->raisePackageRemoved(packageName);
    return true;
}

} // namespace services::crosspromo
