#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/Event.h"
#include "runtime/core/Sprite.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

/// Lets the player drag a placed item and drop it on a target. The item always springs back to
/// where it was placed, with its depth of before the press, and the end callback hears whether
/// the release was over the target's shape. The item's shadow (the sibling named like it plus
/// "_shadow", if any) hides while it is held and shows again after a miss.
///
/// Own it through a shared pointer: its listeners then hold it weakly.
class DragHelp : public IDispose, public std::enable_shared_from_this<DragHelp> {
public:
    /// Told after every drop: whether it hit the target, and the item's name.
    using EndFun = std::function<void(bool hit, const std::string& itemName)>;

    DragHelp() = default;
    DragHelp(const DragHelp&) = delete;
    DragHelp& operator=(const DragHelp&) = delete;
    ~DragHelp() override;

    /// Remembers the item, the target and the callback, takes the item's position as its home
    /// and listens for presses on the item. Called once per item.
    void setData(rt::Sprite* handsMC, rt::DisplayObject* bowlMC, EndFun endFun);
    /// Whether a hit disposes of the aid, so that the item cannot be dragged again (the default).
    void hitWithEnd(bool isHitEnd) { m_hitWithEnd = isHitEnd; }
    /// While false, presses on the item do nothing.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool value) { m_enabled = value; }
    /// Stops listening for presses on the item and for the release on the stage.
    void dispose() override;

private:
    void __mouseDown(rt::Event& event);
    void __mouseUp(rt::MouseEvent& event);
    rt::DisplayObject* shadow() const;
    void unwatchRelease();

    std::weak_ptr<rt::EventDispatcher> m_handsMC;
    std::weak_ptr<rt::EventDispatcher> m_bowlMC;
    std::weak_ptr<rt::EventDispatcher> m_stage;
    EndFun m_endFun;
    double m_homeX = 0;
    double m_homeY = 0;
    bool m_hitWithEnd = true;
    bool m_enabled = true;
    int m_depth = 0;
};

} // namespace game
