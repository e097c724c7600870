/*
 * Connects the game to a native extension through one shared context and one shared instance, both
 * held in statics. The first request for the instance constructs it under a flag, opens the
 * context and subscribes to its status events. Queries go out as named calls whose answers are
 * checked for the expected type, with a default or none as the fallback. Status events come back
 * through a single handler, which turns them into error or package events for this object's
 * listeners. Disposal clears both statics, so that a later request starts afresh.
 */
#include "game/crosspromo/extension/Crossbee.h"

#include "game/crosspromo/extension/events/PackageManagerEvent.h"
#include "runtime/core/Log.h"
#include "runtime/native/ExtensionRegistry.h"

#include <nlohmann/json.hpp>

namespace game::crosspromo {

namespace {

constexpr const char* kErrorCode = "extension:error";

/// The text answer of a native call, or none.
std::optional<std::string> textOf(const rt::ExtensionValue& value) {
    // An answer that holds another type, such as a bool, counts as no answer.
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return std::nullopt;
}

} // namespace

std::shared_ptr<Crossbee> Crossbee::s_instance;
std::shared_ptr<rt::ExtensionContext> Crossbee::s_context;
bool Crossbee::s_creating = false;

Crossbee::Crossbee() {
    // The flag is true only while the instance is being made, so an object constructed elsewhere
    // keeps an empty id, and the methods that check the id then refuse to use the shared context.
    if (!s_creating) {
        rt::Log::write(std::string("[Crossbee] ") + ERROR_SINGLETON);
        return;
    }
    m_extId = EXT_CONTEXT_ID;
}

Crossbee::~Crossbee() = default;

std::shared_ptr<Crossbee> Crossbee::service() {
    if (s_instance)
        return s_instance;
    s_creating = true;
    auto made = std::make_shared<Crossbee>();
    s_creating = false;
    // The instance is stored only after a successful connection; on failure the new object is
    // dropped and the static stays null, which is what lets the next call try again.
    if (!made->connect()) {
        rt::Log::write(std::string("[Crossbee] ") + ERROR_CREATION);
        return nullptr;
    }
    s_instance = made;
    return s_instance;
}

bool Crossbee::connect() {
    // A context that is already open is reused; only the listener is added anew.
    if (!s_context)
        s_context = rt::ExtensionRegistry::instance().createExtensionContext(m_extId, "");
    if (!s_context)
        return false;
    // Held weakly: the context never keeps the bridge alive.
    s_context->addEventListener(rt::StatusEvent::STATUS, this, &Crossbee::__onStatus);
    return true;
}

void Crossbee::init(std::string_view /*key*/) {
    service();
}

bool Crossbee::isSupported() {
    // Asked before the instance is requested, so a platform without the extension neither creates
    // a bridge nor logs a creation error.
    if (!rt::ExtensionRegistry::instance().isSupported(EXT_CONTEXT_ID))
        return false;
    const auto bridge = service();
    if (!bridge || !s_context)
        return false;
    const rt::ExtensionValue answer = s_context->call("isSupported", {});
    const auto* supported = std::get_if<bool>(&answer);
    // An answer that is not a bool counts as unsupported.
    return supported && *supported;
}

std::string Crossbee::version() const {
    return VERSION;
}

std::string Crossbee::nativeVersion() const {
    if (m_extId.empty() || !s_context)
        return VERSION_DEFAULT;
    return textOf(s_context->call("version", {})).value_or(VERSION_DEFAULT);
}

std::string Crossbee::implementation() const {
    if (m_extId.empty() || !s_context)
        return IMPLEMENTATION_DEFAULT;
    return textOf(s_context->call("implementation", {})).value_or(IMPLEMENTATION_DEFAULT);
}

std::optional<std::string> Crossbee::uniqueId(std::string_view idType) const {
    if (m_extId.empty() || !s_context)
        return std::nullopt;
    auto id = textOf(s_context->call("deviceUniqueId", {std::string(idType)}));
    // An empty text is treated like a missing one, so a caller that gets an id can rely on it not
    // being empty.
    if (!id || id->empty()) {
        rt::Log::write("[Crossbee] the native side gave no device id of type \"" + std::string(idType) +
                       "\"");
        return std::nullopt;
    }
    return id;
}

rt::ListenerId Crossbee::addEventListener(std::string_view type, Callback callback,
                                          rt::ListenerOptions options) {
    // The listener is registered before the native side is asked to start, so a notice sent
    // straight away already finds it.
    const rt::ListenerId id =
        EventDispatcher::addEventListener(type, std::move(callback), std::move(options));
    startNotifications(type);
    return id;
}

void Crossbee::startNotifications(std::string_view type) {
    // Other types, such as "error", need no native request; their listeners are only registered
    // here.
    if (type != PackageManagerEvent::PACKAGE_REMOVED || m_extId.empty() || !s_context)
        return;
    s_context->call("addEventListener", {std::string(type)});
}

void Crossbee::dispose() {
    // An object made outside the accessor stops here, so it cannot close the context that the real
    // instance uses.
    if (m_extId.empty())
        return;
    // The static may hold the last reference to this object; the copy keeps it alive until the
    // method ends, after the static is reset.
    const auto keepAlive = s_instance;
    if (s_context) {
        s_context->removeEventListener(rt::StatusEvent::STATUS, this, &Crossbee::__onStatus);
        s_context->dispose();
        s_context.reset();
    }
    if (s_instance.get() == this)
        s_instance.reset();
}

void Crossbee::__onStatus(rt::StatusEvent& event) {
    // For an error the level carries the message text; for a package notice it carries JSON.
    if (event.code() == kErrorCode) {
        rt::ErrorEvent error(rt::ErrorEvent::ERROR, event.level());
        dispatchEvent(error);
        return;
    }
    if (event.code() != PackageManagerEvent::PACKAGE_REMOVED)
        return;
    nlohmann::json content;
    try {
        content = nlohmann::json::parse(event.level(), nullptr, /*allow_exceptions=*/false);
    } catch (const std::exception&) {
        // Without exceptions the reader still runs out of memory by throwing.
        content = nlohmann::json::value_t::discarded;
    }
    if (content.is_discarded()) {
        rt::Log::write("[Crossbee] ignored a package notice whose content is not JSON");
        return;
    }
    std::optional<std::string> packageName;
    // A notice that is valid JSON but lacks a usable name is still sent on: both [] and
    // {"packageName": 5} give an event with no package name.
    if (content.is_object()) {
        const auto it = content.find("packageName");
        if (it != content.end() && it->is_string())
            packageName = it->get<std::string>();
    }
    PackageManagerEvent removed(PackageManagerEvent::PACKAGE_REMOVED, std::move(packageName));
    dispatchEvent(removed);
}

} // namespace game::crosspromo
