#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// A drip running down the car: invisible and still on its frame 1 until the shower sets it running.
class Drip : public rt::MovieClip {
public:
    /// Plays the drip from its frame 1.
    void show() { gotoAndPlay(1); }

protected:
    void onConstructed() override {
        setAlpha(0);
        gotoAndStop(1);
    }
};

} // namespace game
