#pragma once

#include "game/webgame/gameHelp/ButtonGroup.h"
#include "game/webgame/interfaces/IGameStep.h"

#include <memory>

namespace game {

/// The colour choice: the car "pet" in the chosen model (with the model's own colour and roof
/// item), twelve paint swatches "p1" to "p12" that paint its body, and "btnNext".
class GameStep10 : public IGameStep {
public:
    static constexpr int SWATCHES = 12;

    void play(rt::MovieClip& main) override;
    void dispose() override;

private:
    void __swatchClick(rt::MouseEvent& event);
    void __nextClick(rt::MouseEvent& event);

    std::weak_ptr<rt::EventDispatcher> m_pet;
    ButtonGroup m_buttons;
};

} // namespace game
