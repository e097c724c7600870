#pragma once

#include "game/webgame/component/Slider.h"
#include "runtime/core/DisplayObjectContainer.h"

namespace game {

/// The game's use of a `Slider` as the music volume, wired by the root's start routine.
class VolumeSlider {
public:
    static constexpr const char* NAME = "slider";
    static constexpr double MINIMUM = 0;
    static constexpr double MAXIMUM = 1;
    static constexpr double SNAP = 0.05;
    static constexpr double START_VALUE = 0.5;

    /// When `outMain` has a child "slider" that is a `Slider`: every CHANGE of it sets the sound
    /// controller's volume to the event's value; its range becomes 0 to 1 in steps of 0.05 at
    /// 0.5 (no CHANGE: the sound stays at full volume until the player moves it); and it is
    /// registered as a static target of the pointer-cursor manager. Returns it, or null.
    static Slider* wire(rt::DisplayObjectContainer& outMain);
};

} // namespace game
