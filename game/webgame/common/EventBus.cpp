/*
 * Adapts `BusEvent` handlers to the plain dispatcher. `send` builds its event on the stack, so a
 * handler must not keep a reference to it.
 */
#include "game/webgame/common/EventBus.h"

namespace game {

void EventBus::add(std::string_view name, std::function<void(BusEvent&)> handler,
                   std::optional<std::weak_ptr<const void>> owner) {
    // Calling an empty function would throw at the first `send`.
    if (!handler)
        return;
    addEventListener(
        name,
        [handler = std::move(handler)](rt::Event& e) {
            if (auto* bus = dynamic_cast<BusEvent*>(&e))
                handler(*bus);
        },
        rt::ListenerOptions{.owner = std::move(owner)});
}

void EventBus::send(std::string_view name, BusData data, std::string dataType) {
    BusEvent event(std::string(name), std::move(data), std::move(dataType));
    dispatchEvent(event);
}

} // namespace game
