/*
 * Carries a slider's value and the cause of its change to listeners, with a text form for reading
 * and a copy built anew through the constructor.
 */
#include "game/webgame/component/SliderEvent.h"

#include "game/webgame/common/NumberText.h"

namespace game {

SliderEvent::SliderEvent(std::string type, double value, std::string clickTarget, std::string triggerEvent,
                         int keyCode)
    : rt::Event(std::move(type), false, false), value(value), clickTarget(std::move(clickTarget)),
      triggerEvent(std::move(triggerEvent)), keyCode(keyCode) {}

std::string SliderEvent::toString() const {
    // std::to_string would print a bool as 1 or 0.
    auto flag = [](bool b) {
        return b ? std::string("true") : std::string("false");
    };
    // NumberText::shortest keeps 0.5 short, where std::to_string would give 0.500000.
    return "[SliderEvent type=\"" + type() + "\" value=" + NumberText::shortest(value) +
           " bubbles=" + flag(bubbles()) + " cancelable=" + flag(cancelable()) +
           " keyCode=" + std::to_string(keyCode) + " triggerEvent=\"" + triggerEvent + "\" clickTarget=\"" +
           clickTarget + "\"]";
}

// A field added to the class must be passed on here too, or copies lose it.
std::shared_ptr<SliderEvent> SliderEvent::clone() const {
    return std::make_shared<SliderEvent>(type(), value, clickTarget, triggerEvent, keyCode);
}

} // namespace game
