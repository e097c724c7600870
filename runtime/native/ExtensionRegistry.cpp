/*
 * Keeps extension factories by id and carries status notices from the extensions to their
 * listeners. A notice is queued by `postStatus`, from whichever thread, and dispatched later on
 * the thread that calls `deliverPending`. The mutex guards the queue only, so changes to the
 * factory map must not overlap with other uses of it.
 */
#include "runtime/native/ExtensionRegistry.h"

#include "runtime/core/Log.h"

namespace rt {

void ExtensionContext::postStatus(std::string code, std::string level) {
    // Needs a context already owned by a `shared_ptr`, so a notice cannot be posted from a
    // context's constructor.
    auto self = std::static_pointer_cast<ExtensionContext>(shared_from_this());
    ExtensionRegistry::instance().post(self, std::move(code), std::move(level));
}

ExtensionRegistry& ExtensionRegistry::instance() {
    static ExtensionRegistry registry;
    return registry;
}

void ExtensionRegistry::registerExtension(const std::string& id, Factory factory) {
    m_factories[id] = std::move(factory);
}

void ExtensionRegistry::unregisterExtension(const std::string& id) {
    m_factories.erase(id);
}

bool ExtensionRegistry::isSupported(const std::string& id) const {
    return m_factories.count(id) > 0;
}

std::shared_ptr<ExtensionContext> ExtensionRegistry::createExtensionContext(const std::string& id,
                                                                            const std::string& contextType) {
    const auto it = m_factories.find(id);
    if (it == m_factories.end()) {
        Log::write("[native] extension \"" + id + "\" is not available on this platform");
        return nullptr;
    }
    return it->second(contextType);
}

void ExtensionRegistry::post(const std::shared_ptr<ExtensionContext>& context, std::string code,
                             std::string level) {
    std::lock_guard lock(m_queueMutex);
    // The entry holds the context weakly, so a waiting notice does not keep it alive.
    m_queue.push_back({context, std::move(code), std::move(level)});
}

void ExtensionRegistry::deliverPending() {
    std::vector<Pending> due;
    {
        std::lock_guard lock(m_queueMutex);
        // Taking the whole queue and releasing the lock before dispatching lets a listener post
        // again without deadlock; what it posts waits for the next call.
        due.swap(m_queue);
    }
    for (auto& p : due) {
        auto target = std::static_pointer_cast<ExtensionContext>(p.context.lock());
        // Checked for each notice just before dispatch, so a listener that disposes the context on
        // one notice also stops those behind it.
        if (!target || target->disposed())
            continue;
        StatusEvent e(std::move(p.code), std::move(p.level));
        target->dispatchEvent(e);
    }
}

void ExtensionRegistry::reset() {
    m_factories.clear();
    std::lock_guard lock(m_queueMutex);
    m_queue.clear();
}

} // namespace rt
