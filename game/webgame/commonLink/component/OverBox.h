#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// A wipe zone of the car: invisible (alpha 0 from its creation), but its shape is still hit.
class OverBox : public rt::MovieClip {
public:
    OverBox() { setAlpha(0); }
};

} // namespace game
