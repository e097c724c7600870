#pragma once

namespace game {

/// What part of a slider an interaction was on.
class SliderEventClickTarget {
public:
    /// The knob.
    static constexpr const char* THUMB = "thumb";
};

} // namespace game
