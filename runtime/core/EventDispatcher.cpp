/*
 * Keeps each dispatcher's listeners by event type, runs them through the capture, target and
 * bubble phases, and sends the frame events to the dispatchers that listen for them. Adding or
 * removing a listener builds a new list and hands it to replaceList, while invoke walks a snapshot
 * held by a shared pointer. replaceList reports to onListenersChanged, which keeps the registry of
 * broadcast slots and its counts in step. FrameBroadcast::send walks that registry and calls
 * invoke directly, without capture or bubbling.
 */
#include "runtime/core/EventDispatcher.h"

#include "runtime/core/Log.h"

#include <algorithm>
#include <exception>

namespace rt {

namespace {

constexpr const char* kBroadcastTypes[] = {Event::ENTER_FRAME, Event::FRAME_CONSTRUCTED, Event::EXIT_FRAME};
constexpr std::size_t kBroadcastTypeCount = std::size(kBroadcastTypes);

// The index is the type's position in kBroadcastTypes and selects its element in the slot and
// registry arrays; -1 means an ordinary event. Text is compared, not pointers, so an equal string
// from elsewhere matches too.
int broadcastIndex(std::string_view type) {
    for (std::size_t i = 0; i < kBroadcastTypeCount; ++i) {
        if (type == kBroadcastTypes[i])
            return static_cast<int>(i);
    }
    return -1;
}

ListenerId nextListenerId() {
    static ListenerId next = 1;
    return next++;
}

} // namespace

/// A dispatcher's place in the broadcast lists; outlives the dispatcher so a running
/// broadcast can see that it is gone.
struct BroadcastSlot {
    EventDispatcher* target = nullptr;
    std::array<bool, kBroadcastTypeCount> active{};
    // Whether the slot is in lists[t]. It can stay true while active is false, until compact takes
    // the slot out.
    std::array<bool, kBroadcastTypeCount> listed{};
};

namespace {

struct BroadcastRegistry {
    std::array<std::vector<std::shared_ptr<BroadcastSlot>>, kBroadcastTypeCount> lists;
    std::array<std::size_t, kBroadcastTypeCount> activeCount{};
    // Depth of nested send calls. Compaction waits for zero, because removing slots would shift
    // the indices an outer send is using.
    int sending = 0;

    void compact(std::size_t t) {
        auto& list = lists[t];
        std::erase_if(list, [t](const std::shared_ptr<BroadcastSlot>& slot) {
            const bool dead = slot->target == nullptr || !slot->active[t];
            if (dead)
                slot->listed[t] = false;
            return dead;
        });
    }
};

BroadcastRegistry& registry() {
    static BroadcastRegistry r;
    return r;
}

} // namespace

// The slot is emptied, not taken out of the lists, since a broadcast may be walking them. Counts
// are lowered only for types still active, so listeners removed beforehand are not counted off
// twice.
EventDispatcher::~EventDispatcher() {
    if (m_broadcastSlot) {
        auto& reg = registry();
        for (std::size_t t = 0; t < kBroadcastTypeCount; ++t) {
            if (m_broadcastSlot->active[t])
                --reg.activeCount[t];
            m_broadcastSlot->active[t] = false;
        }
        m_broadcastSlot->target = nullptr;
    }
}

void EventDispatcher::reportWrongEventType(const Event& e) {
    Log::write("[runtime] listener for \"" + e.type() + "\" expects another kind of event; skipped");
}

// The pointer goes into m_types, so it is good only until an entry is added or erased. Null means
// no listeners: replaceList never keeps an entry with an empty list.
const EventDispatcher::TypeEntry* EventDispatcher::entry(std::string_view type) const {
    for (const auto& e : m_types) {
        if (e.type == type)
            return &e;
    }
    return nullptr;
}

void EventDispatcher::replaceList(std::string_view type, ListenerList list) {
    const bool hasListeners = !list.empty();
    auto it =
        std::find_if(m_types.begin(), m_types.end(), [&](const TypeEntry& e) { return e.type == type; });
    // Copied before m_types changes, because the view might refer to text inside the entry that is
    // erased below.
    std::string typeName(type);
    if (it == m_types.end()) {
        if (hasListeners)
            m_types.push_back({typeName, std::make_shared<const ListenerList>(std::move(list))});
    } else if (hasListeners) {
        it->listeners = std::make_shared<const ListenerList>(std::move(list));
    } else {
        m_types.erase(it);
    }
    onListenersChanged(typeName, hasListeners);
}

ListenerId EventDispatcher::addEventListener(std::string_view type, Callback callback,
                                             ListenerOptions options) {
    return addKeyed(type, std::nullopt, std::move(callback), std::move(options));
}

ListenerId EventDispatcher::addKeyed(std::string_view type, std::optional<ListenerKey> key, Callback callback,
                                     ListenerOptions options) {
    ListenerList list;
    if (const auto* e = entry(type)) {
        list = *e->listeners;
    }
    // A repeated key in the same phase returns the existing id and leaves the old priority, owner
    // and place as they are. Listeners without a key skip this test.
    if (key) {
        for (const auto& l : list) {
            if (l.key && *l.key == *key && l.useCapture == options.useCapture)
                return l.id;
        }
    }
    Listener listener{nextListenerId(),        key, std::move(callback), options.useCapture, options.priority,
                      std::move(options.owner)};
    const ListenerId id = listener.id;
    // Keep the list sorted: higher priority first, equal priorities in the order added.
    auto pos = std::find_if(list.begin(), list.end(),
                            [&](const Listener& l) { return l.priority < listener.priority; });
    // With priorities 5, 0, 0, a new 3 goes in front of the first 0, and a new 0 goes to the end.
    list.insert(pos, std::move(listener));
    replaceList(type, std::move(list));
    return id;
}

void EventDispatcher::removeKeyed(std::string_view type, const ListenerKey& key, bool useCapture) {
    const auto* e = entry(type);
    if (!e)
        return;
    ListenerList list = *e->listeners;
    const auto before = list.size();
    std::erase_if(list,
                  [&](const Listener& l) { return l.key && *l.key == key && l.useCapture == useCapture; });
    if (list.size() != before)
        replaceList(type, std::move(list));
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (const auto& e : m_types) {
        const auto& current = *e.listeners;
        if (std::any_of(current.begin(), current.end(), [id](const Listener& l) { return l.id == id; })) {
            ListenerList list = current;
            std::erase_if(list, [id](const Listener& l) { return l.id == id; });
            const std::string type = e.type; // `e` dies in replaceList
            replaceList(type, std::move(list));
            return;
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    // Dispatches under way hold their own snapshots, so the phase already running still calls its
    // listeners. Each type is then reported so that the broadcast counts fall too.
    auto types = std::move(m_types);
    m_types.clear();
    for (const auto& e : types) {
        onListenersChanged(e.type, false);
    }
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return entry(type) != nullptr;
}

bool EventDispatcher::willTrigger(std::string_view type) const {
    for (const EventDispatcher* d = this; d; d = d->eventParent()) {
        if (d->hasEventListener(type))
            return true;
    }
    return false;
}

void EventDispatcher::invoke(Event& event, bool capturePhase) {
    const auto* e = entry(event.type());
    if (!e)
        return;
    // Hold the list as it is now: changes made by listeners apply from the next dispatch.
    const std::shared_ptr<const ListenerList> snapshot = e->listeners;
    bool expiredSeen = false;
    event.m_currentTarget = this;
    for (const auto& listener : *snapshot) {
        if (listener.useCapture != capturePhase)
            continue;
        std::shared_ptr<const void> ownerAlive;
        if (listener.owner) {
            // The lock is held through the callback, so the owner cannot be destroyed while its
            // own listener runs.
            ownerAlive = listener.owner->lock();
            if (!ownerAlive) {
                expiredSeen = true;
                continue;
            }
        }
        // An exception ends only the listener that threw it; the rest still run.
        try {
            listener.callback(event);
        } catch (const std::exception& ex) {
            Log::write("Error: uncaught in \"" + event.type() + "\" listener: " + ex.what());
        } catch (...) {
            Log::write("Error: uncaught in \"" + event.type() + "\" listener");
        }
        if (event.m_stoppedImmediately)
            break;
    }
    if (expiredSeen) {
        // Looked up afresh, since callbacks may have replaced or removed the list; pruning the
        // snapshot instead would undo their changes.
        if (const auto* now = entry(event.type())) {
            ListenerList list = *now->listeners;
            std::erase_if(list, [](const Listener& l) { return l.owner && l.owner->expired(); });
            replaceList(event.type(), std::move(list));
        }
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Keep every object on the path alive for the whole dispatch.
    std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
    std::vector<EventDispatcher*> ancestors;
    // The path is fixed before the first listener runs, so moving an object meanwhile does not
    // alter it. For a button in a panel in a root, ancestors is panel, root: capture walks it
    // backwards, bubbling forwards.
    for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) {
        ancestors.push_back(p);
        if (auto strong = p->weak_from_this().lock())
            keepAlive.push_back(std::move(strong));
    }
    if (auto self = weak_from_this().lock())
        keepAlive.push_back(std::move(self));

    event.m_target = this;
    event.m_stopped = event.m_stoppedImmediately = false;

    event.m_phase = EventPhase::Capturing;
    // m_stopped is read between objects, so the current object still finishes its list;
    // m_stoppedImmediately is what ends the loop inside invoke.
    for (auto it = ancestors.rbegin(); it != ancestors.rend() && !event.m_stopped; ++it) {
        (*it)->invoke(event, true);
    }
    if (!event.m_stopped) {
        event.m_phase = EventPhase::AtTarget;
        invoke(event, false);
    }
    if (event.bubbles()) {
        event.m_phase = EventPhase::Bubbling;
        for (auto it = ancestors.begin(); it != ancestors.end() && !event.m_stopped; ++it) {
            (*it)->invoke(event, false);
        }
    }
    event.m_phase = EventPhase::None;
    event.m_currentTarget = nullptr;
    return !event.m_defaultPrevented;
}

void EventDispatcher::onListenersChanged(const std::string& type, bool hasListeners) {
    const int t = broadcastIndex(type);
    if (t < 0)
        return;
    auto& reg = registry();
    if (hasListeners) {
        if (!m_broadcastSlot) {
            m_broadcastSlot = std::make_shared<BroadcastSlot>();
            m_broadcastSlot->target = this;
        }
        if (m_broadcastSlot->active[t])
            return;
        m_broadcastSlot->active[t] = true;
        ++reg.activeCount[t];
        // A slot that stopped listening but was not compacted yet is reused in place; pushing it
        // again would send it the event twice.
        if (!m_broadcastSlot->listed[t]) {
            m_broadcastSlot->listed[t] = true;
            reg.lists[t].push_back(m_broadcastSlot);
        }
    } else if (m_broadcastSlot && m_broadcastSlot->active[t]) {
        m_broadcastSlot->active[t] = false;
        --reg.activeCount[t];
    }
}

bool FrameBroadcast::isBroadcastType(std::string_view type) {
    return broadcastIndex(type) >= 0;
}

std::size_t FrameBroadcast::listenerCount(std::string_view type) {
    const int t = broadcastIndex(type);
    return t < 0 ? 0 : registry().activeCount[t];
}

void FrameBroadcast::send(const char* type) {
    const int t = broadcastIndex(type);
    if (t < 0)
        return;
    auto& reg = registry();
    auto& list = reg.lists[t];
    ++reg.sending;
    // Dispatchers that begin to listen during the broadcast wait for the next one.
    const std::size_t count = list.size();
    Event event(type);
    for (std::size_t i = 0; i < count; ++i) {
        // The list may grow (and move) while a listener runs, but slots stay put until the
        // compaction after the last broadcast.
        const BroadcastSlot* slot = list[i].get();
        EventDispatcher* target = slot->target;
        if (!target || !slot->active[t])
            continue;
        auto keep = target->weak_from_this().lock();
        event.m_target = target;
        // One Event object serves all targets, so a stop requested at one dispatcher must not
        // carry over to the next.
        event.m_stopped = event.m_stoppedImmediately = false;
        event.m_phase = EventPhase::AtTarget;
        target->invoke(event, false);
    }
    --reg.sending;
    // Dead slots are tolerated up to a margin, so compaction is not paid for on each send: with 3
    // active dispatchers the list is compacted from 23 slots on.
    if (reg.sending == 0 && list.size() > 2 * reg.activeCount[t] + 16)
        reg.compact(static_cast<std::size_t>(t));
}

} // namespace rt
