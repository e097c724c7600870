#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// A shape that is never seen but keeps its place and size on the frame (and still takes
/// presses where it is drawn): frame 1 sets its opacity to 0.
class InvisibleClip : public rt::MovieClip {
protected:
    void onConstructed() override;
};

} // namespace game
