#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// The player's car on the road, seen from behind: "car_mc" shows the chosen model (frame
/// `petNo` of `DataVo`), "crash_mc" the bump of a crash. It shows the hand cursor; its children
/// take no pointer events. Its x is the car's left edge: the car covers x to x + `WIDTH`.
class Cartt : public rt::MovieClip {
public:
    /// The width the car occupies on the road, from its x to the right.
    static constexpr double WIDTH = 215;

    Cartt();

    /// Plays the crash animation from its start.
    void playCrash();

protected:
    void onConstructed() override;
};

} // namespace game
