#pragma once

#include "game/crosspromo/extension/Version.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rt {
class ExtensionContext;
class StatusEvent;
} // namespace rt

namespace game::crosspromo {

/// The bridge to the native cross-promotion extension "com.crossbee.Plugin": the device id,
/// the native side's version, and notices of removed application packages, which it sends on
/// as `PackageManagerEvent`s ("packagemanager:packageremoved"); native errors come as
/// `rt::ErrorEvent`s of type "error". One instance per process, reached through `service`.
class Crossbee : public rt::EventDispatcher {
public:
    static constexpr const char* EXT_CONTEXT_ID = "com.crossbee.Plugin";
    static constexpr const char* VERSION = Version::VERSION;
    static constexpr const char* VERSION_DEFAULT = "0";
    static constexpr const char* IMPLEMENTATION_DEFAULT = "unknown";
    static constexpr const char* VENDOR = "vendor";
    static constexpr const char* ERROR_CREATION = "The native extension context could not be created";
    static constexpr const char* ERROR_SINGLETON =
        "The singleton has already been created. Use Crossbee.service to access the functionality";

    /// Only `service` makes a working bridge. Constructed any other way it writes
    /// ERROR_SINGLETON to the log and stays inert: its calls answer the defaults.
    Crossbee();
    ~Crossbee() override;

    /// The single instance, created on first use; null (with ERROR_CREATION in the log) when
    /// the native context cannot be created or listened to. Creation is tried again next time.
    static std::shared_ptr<Crossbee> service();

    /// Creates the instance (the key is not used).
    static void init(std::string_view key = "");

    /// The native "isSupported"; false when the platform has no such extension.
    static bool isSupported();

    /// The bridge's own version, "1.0.119".
    std::string version() const;
    /// The native "version", or "0" when the call fails.
    std::string nativeVersion() const;
    /// The native "implementation", or "unknown" when the call fails.
    std::string implementation() const;
    /// The native "deviceUniqueId" for `idType`; none when the call gives no text.
    std::optional<std::string> uniqueId(std::string_view idType = VENDOR) const;

    /// Adds a listener like any event source. For "packagemanager:packageremoved" it also
    /// asks the native side to start those notices (a failure there is ignored).
    rt::ListenerId addEventListener(std::string_view type, Callback callback,
                                    rt::ListenerOptions options = {});
    template <class T, class E>
    rt::ListenerId addEventListener(std::string_view type, T* object, void (T::*method)(E&),
                                    rt::ListenerOptions options = {}) {
        const rt::ListenerId id = EventDispatcher::addEventListener(type, object, method, std::move(options));
        startNotifications(type);
        return id;
    }
    template <class T>
    rt::ListenerId addEventListener(std::string_view type, T* object, void (T::*method)(),
                                    rt::ListenerOptions options = {}) {
        const rt::ListenerId id = EventDispatcher::addEventListener(type, object, method, std::move(options));
        startNotifications(type);
        return id;
    }

    /// Stops listening, disposes of the native context and forgets the instance: the next
    /// `service` makes a new one.
    void dispose();

private:
    bool connect();
    void startNotifications(std::string_view type);
    void __onStatus(rt::StatusEvent& event);

    static std::shared_ptr<Crossbee> s_instance;
    static std::shared_ptr<rt::ExtensionContext> s_context;
    static bool s_creating;

    /// The extension id; empty for an instance made outside `service`.
    std::string m_extId;
};

} // namespace game::crosspromo
