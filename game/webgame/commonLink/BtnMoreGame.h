#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// A button that asks for the more-games screen by itself: a click sends MORE_GAME on the bus,
/// with no sound.
class BtnMoreGame : public rt::MovieClip {
public:
    BtnMoreGame();

protected:
    void onConstructed() override;

private:
    void __click(rt::MouseEvent& event);
};

} // namespace game
