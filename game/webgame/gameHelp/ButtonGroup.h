#pragma once

#include "game/webgame/gameHelp/ElasticBtnHelps.h"
#include "game/webgame/interfaces/IDispose.h"
#include "game/webgame/utils/EventMap.h"
#include "runtime/core/Sprite.h"

#include <memory>
#include <vector>

namespace game {

/// The buttons of one owner: each shows the hand cursor, its pictures take no pointer, and it
/// grows under the finger when asked; the owner listens to them through `listeners()` and lets
/// go of everything with one `dispose`.
class ButtonGroup : public IDispose {
public:
    enum class Hover { Grow, Still };

    ButtonGroup() = default;
    ButtonGroup(const ButtonGroup&) = delete;
    ButtonGroup& operator=(const ButtonGroup&) = delete;
    ~ButtonGroup() override { dispose(); }

    /// `object` as a button (hand cursor, children take no pointer), or null when it is not a sprite.
    static rt::Sprite* asButton(rt::DisplayObject* object);

    /// Makes `object` a button of the group, growing on hover unless `Hover::Still`; null when
    /// it is not a sprite.
    rt::Sprite* add(rt::DisplayObject* object, Hover hover = Hover::Grow);
    /// Where the owner registers its listeners on the buttons.
    EventMap& listeners() { return m_listeners; }
    /// Removes every listener and ends every hover effect; the group can be filled again.
    void dispose() override;

private:
    EventMap m_listeners;
    std::vector<std::unique_ptr<ElasticBtnHelps>> m_hovers;
};

} // namespace game
