#pragma once

namespace game {

/// How a control was moved.
class InteractionInputType {
public:
    /// With the pointer.
    static constexpr const char* MOUSE = "mouse";
};

} // namespace game
