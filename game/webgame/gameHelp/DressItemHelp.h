#pragma once

#include "game/webgame/gameHelp/PendulumSway.h"
#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

#include <memory>
#include <string>

namespace game {

/// One drag of a decoration item from the panel toward the car: the source button looks lifted
/// off the panel, a copy of the item (the item class showing the item's frame) hangs from the
/// finger and sways, and the next release anywhere drops it.
///
/// Sends "PARAM_EVENT" (`ParamEvent`: the item index and its category prefix) when the copy's
/// registration point was over the car's drawn shape, and "change" after every drop. Own it
/// through a shared pointer: its listeners then hold it weakly.
class DressItemHelp : public rt::EventDispatcher, public IDispose {
public:
    static constexpr const char* CHANGE = "change";
    /// The sway of the item in hand.
    static constexpr PendulumSway::Coefficients SWAY = PendulumSway::DECORATION;

    DressItemHelp() = default;
    ~DressItemHelp() override;

    /// Starts the drag: the copy of `itemClass` showing frame `index` is put on top of
    /// `container` at the pointer and follows it; the system pointer hides.
    void setData(rt::DisplayObjectContainer& container, rt::DisplayObject* car,
                 rt::DisplayObject& sourceButton, int index, std::string prefix,
                 const std::string& itemClass);
    /// Ends the drag without effect: the copy vanishes, the button and the pointer come back.
    void dispose() override;

    /// The copy in hand, or null once dropped.
    rt::MovieClip* item() const { return m_item.get(); }

private:
    void __enterFrame(rt::Event& event);
    void __mouseUp(rt::MouseEvent& event);
    void endDrag();

    std::weak_ptr<rt::EventDispatcher> m_car;
    std::weak_ptr<rt::EventDispatcher> m_sourceButton;
    std::weak_ptr<rt::EventDispatcher> m_stage;
    std::shared_ptr<rt::MovieClip> m_item;
    PendulumSway m_sway{SWAY};
    int m_index = 0;
    std::string m_prefix;
    bool m_dragging = false;
};

} // namespace game
