#pragma once

#include "game/webgame/gameHelp/ElasticBtnHelps.h"
#include "game/webgame/interfaces/IGameStep.h"
#include "game/webgame/utils/EventMap.h"

#include <memory>
#include <vector>

namespace game {

/// The car choice: ten car buttons "p1" to "p10", a preview that shows the car picked, and next.
class GameStep1 : public IGameStep {
public:
    void play(rt::MovieClip& main) override;
    void dispose() override;

private:
    void __carClick(rt::MouseEvent& event);
    void __nextClick(rt::MouseEvent& event);

    std::weak_ptr<rt::DisplayObject> m_preview;
    EventMap m_eventMap;
    std::vector<std::unique_ptr<ElasticBtnHelps>> m_elastic;
    bool m_disposed = false;
};

} // namespace game
