/*
 * Keeps a list of the listeners added through it, each with a closure that unregisters it, so that
 * one call can take them all off. Adding and removing first sweep out records whose dispatcher has
 * gone.
 */
#include "game/webgame/utils/EventMap.h"

#include <algorithm>

namespace game {

EventMap::Record EventMap::makeRecord(rt::EventDispatcher& dispatcher, std::string_view type, Key key,
                                      bool capture) {
    Record record;
    record.dispatcher = &dispatcher;
    record.weak = dispatcher.weak_from_this();
    // Tells a dispatcher that has died from one that never had a shared owner; both have an
    // expired `weak`.
    record.shared = !record.weak.expired();
    record.type = std::string(type);
    record.key = key;
    record.capture = capture;
    return record;
}

void EventMap::append(Record record) {
    // Must come before the comparison: a new dispatcher at a dead one's address could match the
    // old record and go unrecorded.
    std::erase_if(m_records, [](const Record& r) { return r.stale(); });
    const bool known =
        std::any_of(m_records.begin(), m_records.end(), [&](const Record& r) { return r.sameAs(record); });
    if (!known)
        m_records.push_back(std::move(record));
}

void EventMap::erase(const Record& record) {
    std::erase_if(m_records, [](const Record& r) { return r.stale(); });
    const auto it =
        std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r.sameAs(record); });
    if (it != m_records.end())
        m_records.erase(it);
}

void EventMap::removeAllListener() {
    while (!m_records.empty()) {
        // Taken off the list before `remove` runs, so no record is handled twice.
        Record record = std::move(m_records.front());
        m_records.erase(m_records.begin());
        if (!record.shared) {
            record.remove(*record.dispatcher, record.type);
        } else if (auto alive = record.weak.lock()) {
            record.remove(*alive, record.type);
        }
    }
}

} // namespace game
