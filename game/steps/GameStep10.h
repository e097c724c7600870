#pragma once

#include "game/webgame/gameHelp/ElasticBtnHelps.h"
#include "game/webgame/interfaces/IGameStep.h"
#include "game/webgame/utils/EventMap.h"

#include <memory>
#include <vector>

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
    EventMap m_eventMap;
    std::vector<std::unique_ptr<ElasticBtnHelps>> m_elastic;
    bool m_disposed = false;
};

} // namespace game
