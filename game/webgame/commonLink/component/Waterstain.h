#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/MovieClip.h"

namespace game {

/// A water stain of the car: the rinse step makes it appear, the dry step rubs it away. Its
/// child "a" is the stain picture, whose own child "a" is the stain's animation.
class Waterstain : public rt::MovieClip, public IDispose {
public:
    /// Wash or dry progress, counted by the step.
    double washTime() const { return m_washTime; }
    void setWashTime(double value) { m_washTime = value; }

    /// Plays the stain's animation from its frame 1.
    void show();
    /// Holds nothing.
    void dispose() override {}

private:
    double m_washTime = 0;
};

} // namespace game
