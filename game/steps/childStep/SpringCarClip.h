#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// The car that bounces on its springs in the ordered swipes: on its first frame its child
/// "model" (a clip of every car model, one a frame) shows the chosen one (`DataVo::petNo`).
class SpringCarClip : public rt::MovieClip {
protected:
    void onConstructed() override;
};

} // namespace game
