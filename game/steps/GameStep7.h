#pragma once

#include "game/steps/base/NormalBaseGameStep.h"
#include "game/webgame/gameHelp/MoveOverHelp.h"
#include "runtime/core/Event.h"

#include <memory>
#include <optional>

namespace game {

/// The wipe-over: the player rubs the cloth "hands" over the car, and the car's shiny layer
/// "topCar" shows circle by circle wherever the cloth crosses one of the car's wipe zones in
/// "box". When nearly all zones are wiped the whole layer shows and the next button appears.
/// No gold.
class GameStep7 : public NormalBaseGameStep {
public:
    /// The radius of each revealed circle, in the car's units.
    static constexpr double RADIUS = 50;
    /// The squeak of the cloth, at most once in this many milliseconds.
    static constexpr const char* POLISH_SOUND = "polish";
    static constexpr double SQUEAK_GAP_MS = 250;

    void play(rt::MovieClip& main) override;
    /// The base's release, then the wipe aid's; the system pointer shows again.
    void dispose() override;

private:
    void __wipeChange(rt::Event& event);
    void finish();

    std::shared_ptr<MoveOverHelp> m_moveOverHelp;
    std::optional<double> m_lastSqueak;
};

} // namespace game
