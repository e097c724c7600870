#pragma once

#include "game/webgame/common/BusEvent.h"
#include "runtime/core/EventDispatcher.h"

#include <functional>
#include <string>
#include <string_view>

namespace game {

/// The global event bus: handlers by event name, called at once inside `send`.
///
/// Member-function handlers of an object owned by a shared pointer hold it weakly (a gone
/// object's handler is dropped), and the same object and method for a name is held once.
class EventBus : public rt::EventDispatcher {
public:
    /// Calls `object->method` with the event each time `name` is sent.
    template <class T>
    void add(std::string_view name, T* object, void (T::*method)(BusEvent&)) {
        addEventListener(name, object, method);
    }
    /// Calls `handler` each time `name` is sent; while `owner` lives, when one is given.
    void add(std::string_view name, std::function<void(BusEvent&)> handler,
             std::optional<std::weak_ptr<const void>> owner = std::nullopt);

    /// Sends one event with the name, data and dataType to every handler of the name.
    void send(std::string_view name, BusData data = {}, std::string dataType = {});
};

} // namespace game
