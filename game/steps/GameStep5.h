#pragma once

#include "game/steps/base/NormalBaseGameStep.h"
#include "game/webgame/commonLink/component/Drip.h"
#include "game/webgame/commonLink/component/Waterstain.h"
#include "game/webgame/commonLink/props/Towel.h"

#include <memory>
#include <vector>

namespace game {

/// The dry step: the towel's inner circle rubs the car's water stains dry and the towel wipes
/// its drips off. Done when 95 % of all rub frames are done.
class GameStep5 : public NormalBaseGameStep {
public:
    /// Rub count at which a stain is dry.
    static constexpr int WASH_TIME = 5;

    void play(rt::MovieClip& main) override;
    /// The base's release and the frame tick stops.
    void dispose() override;
    /// 200 within 8 s, 100 within 12 s, else 80.
    int getGold() const override;

private:
    void __enterFrame(rt::Event& event);
    void complete();

    std::shared_ptr<Towel> m_towel;
    std::vector<std::shared_ptr<Waterstain>> m_stains;
    std::vector<std::shared_ptr<Drip>> m_drips;
    bool m_completed = false;
};

} // namespace game
