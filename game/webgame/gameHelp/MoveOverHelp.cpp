/*
 * Lets the player rub a layer free with a tool that follows the pointer. `setData` gathers the
 * zone names in `m_remaining`, hangs the mask and starts listening; each pointer move then tests
 * the names still in the set, and a hit adds a circle to the mask and takes its name out. Once few
 * enough are left, `finish` cleans up through `dispose`, lifts the mask and hands control on.
 */
#include "game/webgame/gameHelp/MoveOverHelp.h"

#include "game/webgame/common/CursorManager.h"
#include "game/webgame/commonLink/component/OverBox.h"
#include "game/webgame/gameHelp/ShakeHelp.h"
#include "runtime/core/Log.h"
#include "runtime/core/Stage.h"

#include <utility>

namespace game {

namespace {

// The lock ends with the return, so the pointer holds good only while another owner keeps the
// object alive. Null when the object is gone or is no `T`.
template <class T>
T* as(const std::weak_ptr<rt::EventDispatcher>& weak) {
    return dynamic_cast<T*>(weak.lock().get());
}

constexpr std::uint32_t kMaskColour = 0x000000;

} // namespace

MoveOverHelp::~MoveOverHelp() {
    dispose();
}

void MoveOverHelp::setData(rt::MovieClip& container, const std::string& targetName,
                           const std::string& boxName, const std::string& handName, Callback callback) {
    m_container = container.weak_from_this();
    m_callback = std::move(callback);
    auto* target = container.getChildByName(targetName);
    auto* boxes = container.getChildByNameAs<rt::DisplayObjectContainer>(boxName);
    if (!target)
        rt::Log::write("[MoveOverHelp] no layer \"" + targetName + "\" to reveal");
    if (!boxes)
        rt::Log::write("[MoveOverHelp] no zones \"" + boxName + "\"");
    if (target)
        m_target = target->weak_from_this();
    if (boxes) {
        m_boxes = boxes->weak_from_this();
        // Zones are known by name: two with the same name count once, and children that are no
        // `OverBox` are left out.
        for (const auto& child : boxes->children()) {
            if (dynamic_cast<OverBox*>(child.get()) && m_remaining.insert(child->name()).second)
                ++m_total;
        }
    }

    if (auto* hands = handName.empty() ? nullptr : container.getChildByNameAs<rt::Sprite>(handName)) {
        m_hands = hands->weak_from_this();
        hands->startDrag(rt::DragAnchor::LockCentre);
        CursorManager::hideSystemPointer();
        // The tool lies under the finger: it is no button and takes no pointer itself.
        hands->setButtonMode(false);
        hands->setMouseEnabled(false);
        hands->setMouseChildren(false);
        ShakeHelp::getInstance().setShakeData(hands);
        CursorManager::getInstance().addHandsItem(hands->shared());
    }

    container.addChild(m_mask);
    if (target)
        target->setMask(m_mask);
    container.addEventListener(rt::MouseEvent::MOUSE_MOVE, this, &MoveOverHelp::__mouseMove);
}

void MoveOverHelp::__mouseMove(rt::Event&) {
    auto* boxes = as<rt::DisplayObjectContainer>(m_boxes);
    auto* stage = m_mask->stage();
    if (m_done || !boxes || !stage)
        return;
    const rt::Point p = stage->pointer();
    for (auto it = m_remaining.begin(); it != m_remaining.end();) {
        auto* zone = boxes->getChildByName(*it);
        if (!zone || !zone->hitTestPoint(p.x, p.y, true)) {
            ++it;
            continue;
        }
        // The zone's origin goes through stage coordinates into the mask's, so the circle lands on
        // it even when their parents differ in place or scale.
        const rt::Point centre = m_mask->globalToLocal(zone->localToGlobal({0, 0}));
        auto& g = m_mask->graphics();
        g.beginFill(kMaskColour, 1);
        g.drawCircle(centre.x, centre.y, m_radius);
        g.endFill();
        zone->setVisible(false);
        // The name goes before CHANGE is raised, so a listener reading `getBoxLen` gets the new
        // count.
        it = m_remaining.erase(it);
        rt::Event change(rt::Event::CHANGE);
        dispatchEvent(change);
        if (m_done)
            return;
    }
    // Of 40 zones two may be left (40 × 0.05 = 2); of 10 the limit is 0.5, so all must be wiped.
    if (double(m_remaining.size()) <= double(m_total) * LEFT_OVER)
        finish();
}

void MoveOverHelp::finish() {
    m_done = true;
    dispose();
    if (auto* parent = m_mask->parent())
        parent->removeChild(m_mask.get());
    if (auto* target = as<rt::DisplayObject>(m_target))
        target->setMask(nullptr);
    // Comes last, when the listener, the tool and the mask are already gone.
    if (m_callback)
        m_callback();
    else if (auto* container = as<rt::MovieClip>(m_container))
        container->play();
}

void MoveOverHelp::dispose() {
    if (auto* container = as<rt::MovieClip>(m_container))
        container->removeEventListener(rt::MouseEvent::MOUSE_MOVE, this, &MoveOverHelp::__mouseMove);
    CursorManager::showSystemPointer();
    if (auto* hands = as<rt::Sprite>(m_hands))
        hands->stopDrag();
    // The sway is shared: a second call finds `m_hands` empty and so leaves alone a clip set
    // swaying since.
    if (m_hands.lock())
        ShakeHelp::getInstance().stop();
    m_hands.reset();
    CursorManager::getInstance().addHandsItem(nullptr);
}

} // namespace game
