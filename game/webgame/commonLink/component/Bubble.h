#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// A foam bubble the sponge leaves on the car. It shows one of its looks (frames of its child
/// "content", or of the bubble itself when the art has no "content") and never takes the pointer.
class Bubble : public rt::MovieClip {
public:
    /// Rinse progress at which a bubble is gone.
    static constexpr int WASH_TIME = 10;

    Bubble();

    /// The look shown; setting it shows that frame and stops there.
    int showNum() const { return m_showNum; }
    void setShowNum(int look);
    /// Rinse progress, counted by the rinse step.
    int washTime() const { return m_washTime; }
    void setWashTime(int value) { m_washTime = value; }

    /// Takes the bubble out of its parent, if it has one.
    void remove();

protected:
    void onConstructed() override;

private:
    rt::MovieClip& looks();

    int m_showNum = 1;
    int m_washTime = 0;
};

} // namespace game
