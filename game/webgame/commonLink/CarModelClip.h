#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// A picture of the chosen car model: one frame per model; on its frame 1 it shows frame
/// `DataVo::petNo` and stops.
class CarModelClip : public rt::MovieClip {
protected:
    void onConstructed() override;
};

} // namespace game
