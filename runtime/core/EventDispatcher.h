#pragma once

#include "runtime/core/Event.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

using ListenerId = std::uint64_t;

struct ListenerOptions {
    /// Hear only the capture phase (otherwise: target and bubble phases).
    bool useCapture = false;
    /// Higher runs first; equal priorities run in the order added.
    int priority = 0;
    /// When set, the listener is dropped as soon as this owner is gone, and never keeps it alive.
    std::optional<std::weak_ptr<const void>> owner;
};

/// Sends events to listeners, through the display list's capture, target and bubble phases
/// when the dispatcher is a display object on it.
///
/// Safe against change while dispatching: a listener added during a dispatch does not hear the
/// current phase, one removed during it still does, and any object may be destroyed.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    using Callback = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    /// Adds a listener; every call adds a new one (a function has no identity to compare).
    ListenerId addEventListener(std::string_view type, Callback callback, ListenerOptions options = {});

    /// Adds `object->method` as a listener. Adding the same object, method, type and phase again
    /// keeps one. When `object` is owned by a shared pointer the listener holds it weakly.
    template <class T, class E>
    ListenerId addEventListener(std::string_view type, T* object, void (T::*method)(E&),
                                ListenerOptions options = {}) {
        return addKeyed(
            type, keyOf(object, method), [object, method](Event& e) { callMember(object, method, e); },
            ownerOf(object, std::move(options)));
    }
    template <class T>
    ListenerId addEventListener(std::string_view type, T* object, void (T::*method)(),
                                ListenerOptions options = {}) {
        return addKeyed(
            type, keyOf(object, method), [object, method](Event&) { (object->*method)(); },
            ownerOf(object, std::move(options)));
    }

    template <class T, class M>
    void removeEventListener(std::string_view type, T* object, M method, bool useCapture = false) {
        removeKeyed(type, keyOf(object, method), useCapture);
    }
    void removeEventListener(ListenerId id);
    /// Removes every listener of every type (used when an object is thrown away).
    void removeAllEventListeners();

    bool hasEventListener(std::string_view type) const;
    /// True when this object or one of its ancestors listens for `type`.
    bool willTrigger(std::string_view type) const;

    /// Sends the event. Returns false when a listener cancelled its default action.
    bool dispatchEvent(Event& event);

protected:
    /// The next object up the propagation path (a display object's parent), or null.
    virtual EventDispatcher* eventParent() const { return nullptr; }

private:
    friend class FrameBroadcast;

    struct ListenerKey {
        const void* object = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        friend bool operator==(const ListenerKey&, const ListenerKey&) = default;
    };
    struct Listener {
        ListenerId id = 0;
        std::optional<ListenerKey> key;
        Callback callback;
        bool useCapture = false;
        int priority = 0;
        std::optional<std::weak_ptr<const void>> owner;
    };
    using ListenerList = std::vector<Listener>;
    struct TypeEntry {
        std::string type;
        std::shared_ptr<const ListenerList> listeners;
    };

    template <class T, class M>
    static ListenerKey keyOf(T* object, M method) {
        static_assert(sizeof(M) <= sizeof(ListenerKey::method));
        ListenerKey key;
        key.object = object;
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }
    template <class T>
    static ListenerOptions ownerOf(T* object, ListenerOptions options) {
        if constexpr (requires { object->weak_from_this(); }) {
            auto weak = object->weak_from_this();
            if (!options.owner && !weak.expired())
                options.owner = std::weak_ptr<const void>(weak);
        }
        return options;
    }
    template <class T, class E>
    static void callMember(T* object, void (T::*method)(E&), Event& e) {
        if constexpr (std::is_same_v<E, Event>) {
            (object->*method)(e);
        } else if (auto* typed = dynamic_cast<E*>(&e)) {
            (object->*method)(*typed);
        } else {
            reportWrongEventType(e);
        }
    }
    static void reportWrongEventType(const Event& e);

    ListenerId addKeyed(std::string_view type, std::optional<ListenerKey> key, Callback callback,
                        ListenerOptions options);
    void removeKeyed(std::string_view type, const ListenerKey& key, bool useCapture);
    const TypeEntry* entry(std::string_view type) const;
    void replaceList(std::string_view type, ListenerList list);
    /// Runs this object's listeners of the event's phase; false when stopped immediately.
    void invoke(Event& event, bool capturePhase);
    void onListenersChanged(const std::string& type, bool hasListeners);

    std::vector<TypeEntry> m_types;
    std::shared_ptr<struct BroadcastSlot> m_broadcastSlot;
};

/// The frame cycle's broadcast events (enter frame, frame constructed, exit frame) go to every
/// dispatcher that listens for them, on the display list or not, in the order they began to listen.
class FrameBroadcast {
public:
    static bool isBroadcastType(std::string_view type);
    static void send(const char* type);
    /// Number of dispatchers listening for `type` now.
    static std::size_t listenerCount(std::string_view type);
};

} // namespace rt
