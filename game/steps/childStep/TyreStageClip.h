#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// The tyre-change animation of the art. On its first frame its child "car" shows the chosen
/// model (`DataVo::petNo`) without the model's own rear wheel "wheel1", which the animation
/// draws itself as the old wheel "lunzi"; on frame ARRIVAL_FRAME, when the car has arrived, it
/// logs "到达".
class TyreStageClip : public rt::MovieClip {
public:
    static constexpr int ARRIVAL_FRAME = 58;

protected:
    void onConstructed() override;

private:
    void showChosenCar();
};

} // namespace game
