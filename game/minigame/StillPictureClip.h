#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// A picture that keeps its first pose: the clip stops on frame 1, so the motion drawn on its
/// later frames never plays.
class StillPictureClip : public rt::MovieClip {
protected:
    void onConstructed() override;
};

} // namespace game
