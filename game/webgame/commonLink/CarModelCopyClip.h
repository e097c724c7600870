#pragma once

#include "game/webgame/commonLink/CarModelClip.h"

namespace game {

/// A second picture of the chosen car model, placed elsewhere; behaves as `CarModelClip`.
class CarModelCopyClip : public CarModelClip {};

} // namespace game
