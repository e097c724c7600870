#pragma once

#include "runtime/core/EventDispatcher.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Which phase a listener hears (the capture phase, or the target and bubble phases).
enum class ListenerPhase { Bubble, Capture };

/// A listener registry: an owner adds its listeners through it and removes all of them with
/// one call when it is disposed. Listeners are an object's member functions, as the runtime
/// keys them; the runtime holds their object weakly when it is owned by a shared pointer.
///
/// Records hold shared dispatchers weakly: a record whose dispatcher is gone is dropped
/// without effect. Dispatchers not owned by a shared pointer (the application, the bus) must
/// outlive the registry's records.
class EventMap {
public:
    EventMap() = default;
    EventMap(const EventMap&) = delete;
    EventMap& operator=(const EventMap&) = delete;
    ~EventMap() = default;

    /// Registers `object->method` on `dispatcher` with the phase and priority, and appends a
    /// record unless an equal one (dispatcher, type, listener, phase) is in the list already.
    template <class T, class M>
    void addListener(rt::EventDispatcher& dispatcher, std::string_view type, T* object, M method,
                     ListenerPhase phase = ListenerPhase::Bubble, int priority = 0) {
        const bool capture = phase == ListenerPhase::Capture;
        dispatcher.addEventListener(type, object, method,
                                    rt::ListenerOptions{.useCapture = capture, .priority = priority});
        Record record = makeRecord(dispatcher, type, keyOf(object, method), capture);
        record.remove = [object, method, capture](rt::EventDispatcher& d, const std::string& t) {
            d.removeEventListener(t, object, method, capture);
        };
        append(std::move(record));
    }

    /// Unregisters `object->method` from `dispatcher` and removes the first equal record, if any.
    template <class T, class M>
    void removeListener(rt::EventDispatcher& dispatcher, std::string_view type, T* object, M method,
                        ListenerPhase phase = ListenerPhase::Bubble) {
        const bool capture = phase == ListenerPhase::Capture;
        dispatcher.removeEventListener(type, object, method, capture);
        erase(makeRecord(dispatcher, type, keyOf(object, method), capture));
    }

    /// Takes the records off the list one by one, first to last, and unregisters each from its
    /// dispatcher, until the list is empty. The registry can be used again afterwards.
    void removeAllListener();

    /// Records in the list.
    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }

private:
    struct Key {
        const void* object = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Record {
        rt::EventDispatcher* dispatcher = nullptr; ///< identity; used only while it lives
        std::weak_ptr<rt::EventDispatcher> weak;   ///< how a shared dispatcher is known to live
        bool shared = false;                       ///< the dispatcher was owned by a shared pointer
        std::string type;
        Key key;
        bool capture = false;
        std::function<void(rt::EventDispatcher&, const std::string&)> remove;

        /// A shared dispatcher that is gone: nothing to unregister, and its address may be reused.
        bool stale() const { return shared && weak.expired(); }
        bool sameAs(const Record& other) const {
            return dispatcher == other.dispatcher && type == other.type && key == other.key &&
                   capture == other.capture;
        }
    };

    template <class T, class M>
    static Key keyOf(T* object, M method) {
        static_assert(sizeof(M) <= sizeof(Key::method));
        Key key;
        key.object = object;
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }
    static Record makeRecord(rt::EventDispatcher& dispatcher, std::string_view type, Key key, bool capture);
    void append(Record record);
    void erase(const Record& record);

    std::vector<Record> m_records;
};

} // namespace game
