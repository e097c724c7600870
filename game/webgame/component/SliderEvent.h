#pragma once

#include "runtime/core/Event.h"

#include <memory>
#include <string>

namespace game {

/// A change of a `Slider`. It does not bubble and cannot be cancelled.
class SliderEvent : public rt::Event {
public:
    /// The value changed while the thumb was dragged, and once more on every release.
    static constexpr const char* CHANGE = "change";
    /// Every pointer move while the thumb is held.
    static constexpr const char* THUMB_DRAG = "thumbDrag";
    /// The thumb was released.
    static constexpr const char* THUMB_RELEASE = "thumbRelease";

    /// `clickTarget` is a `SliderEventClickTarget`, `triggerEvent` an `InteractionInputType`.
    SliderEvent(std::string type, double value, std::string clickTarget, std::string triggerEvent,
                int keyCode = 0);

    /// The slider's value after the change.
    double value = 0;
    std::string clickTarget;
    std::string triggerEvent;
    int keyCode = 0;

    /// `[SliderEvent type="change" value=0.5 bubbles=false cancelable=false keyCode=0
    /// triggerEvent="mouse" clickTarget="thumb"]`
    std::string toString() const;
    /// A copy with every field.
    std::shared_ptr<SliderEvent> clone() const;
};

} // namespace game
