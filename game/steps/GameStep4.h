#pragma once

#include "game/steps/base/BaseGameStep.h"
#include "game/webgame/commonLink/component/Bubble.h"
#include "game/webgame/commonLink/component/Drip.h"
#include "game/webgame/commonLink/component/Waterstain.h"
#include "game/webgame/commonLink/props/Shower.h"

#include <memory>
#include <vector>

namespace game {

/// The rinse step: while the player holds the shower at full spray over the car, the foam
/// step's bubbles (in "blankMC") wash away, the car's water stains appear and its drips start
/// running. Done when at most one bubble is left.
class GameStep4 : public BaseGameStep {
public:
    /// Wash count at which a stain is fully shown.
    static constexpr int WASH_TIME = 10;

    void play(rt::MovieClip& main) override;
    /// The base's release, then the shower stops (with its sound).
    void dispose() override;
    /// 200 within 12 s, 100 within 18 s, else 80.
    int getGold() const override;

protected:
    void __mouseDown(rt::Event& event) override;
    void __enterFrame(rt::Event& event) override;
    void __mouseUp(rt::Event& event) override;

private:
    bool underSpray(const rt::DisplayObject& mark, const rt::Rectangle& sprayBox) const;
    void complete();

    std::shared_ptr<Shower> m_shower;
    std::vector<std::shared_ptr<Waterstain>> m_stains;
    std::vector<std::shared_ptr<Drip>> m_drips;
    std::vector<std::shared_ptr<Bubble>> m_bubbles;
    bool m_completed = false;
};

} // namespace game
