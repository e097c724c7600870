#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// An animation that plays its frames in a loop; it has no behaviour of its own.
class PlainLoopClip : public rt::MovieClip {};

} // namespace game
