#pragma once

#include "runtime/core/DisplayObject.h"

#include <memory>

namespace game {

/// Throws a piece of junk into the bin: it jumps to the bin's mouth, sinks while it fades out,
/// and is then taken off the screen.
class GameStep3Help {
public:
    /// The bin's mouth in the coordinates of the junk's parent.
    static constexpr double MOUTH_X = 920;
    static constexpr double MOUTH_Y = 717;
    /// How deep the junk sinks, and how long it takes.
    static constexpr double SINK_Y = 750;
    static constexpr double SECONDS = 0.5;

    /// Places `item` at the bin's mouth, tweens it to SINK_Y and alpha 0 over SECONDS, then
    /// removes it from its parent if it still has one. The tween does not keep the item alive.
    void setData(const std::shared_ptr<rt::DisplayObject>& item);
};

} // namespace game
