#pragma once

#include "runtime/native/ExtensionContext.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rt {

/// Native extensions by id. A platform registers the extensions it has; the game asks for a
/// context and gets null when the platform has no such extension ("not supported").
class ExtensionRegistry {
public:
    using Factory = std::function<std::shared_ptr<ExtensionContext>(const std::string& contextType)>;

    static ExtensionRegistry& instance();

    void registerExtension(const std::string& id, Factory factory);
    void unregisterExtension(const std::string& id);
    bool isSupported(const std::string& id) const;
    /// A new context of the extension, or null when there is none.
    std::shared_ptr<ExtensionContext> createExtensionContext(const std::string& id,
                                                             const std::string& contextType);

    /// Delivers the queued status notices (the runtime calls this between frames).
    void deliverPending();
    void post(const std::shared_ptr<ExtensionContext>& context, std::string code, std::string level);

    /// Drops every extension and queued notice (a new runtime).
    void reset();

private:
    struct Pending {
        std::weak_ptr<EventDispatcher> context;
        std::string code;
        std::string level;
    };

    std::map<std::string, Factory> m_factories;
    std::mutex m_queueMutex;
    std::vector<Pending> m_queue;
};

} // namespace rt
