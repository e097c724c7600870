/*
 * Drives one drag at a time through a pair of listeners. setData puts a press listener on the
 * item; a press lifts the item to the front, ties it to the pointer and adds a release listener to
 * the stage; the release puts the item back, tests the target and reports to the callback. The
 * item, target and stage are held weakly and looked up anew at each use, since they may be gone by
 * then.
 */
#include "game/webgame/gameHelp/DragHelp.h"

#include "game/webgame/gameHelp/ShakeHelp.h"
#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Stage.h"

#include <utility>

namespace game {

namespace {

constexpr const char* kShadowEnding = "_shadow";

template <class T>
T* as(const std::weak_ptr<rt::EventDispatcher>& weak) {
    return dynamic_cast<T*>(weak.lock().get());
}

} // namespace

DragHelp::~DragHelp() {
    dispose();
}

void DragHelp::setData(rt::Sprite* handsMC, rt::DisplayObject* bowlMC, EndFun endFun) {
    if (!handsMC) {
        rt::Log::write("[DragHelp] no item to drag");
        return;
    }
    m_handsMC = handsMC->weak_from_this();
    m_bowlMC = bowlMC ? bowlMC->weak_from_this() : std::weak_ptr<rt::EventDispatcher>{};
    m_endFun = std::move(endFun);
    m_homeX = handsMC->x();
    m_homeY = handsMC->y();
    handsMC->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &DragHelp::__mouseDown);
}

void DragHelp::dispose() {
    if (auto* item = as<rt::Sprite>(m_handsMC))
        item->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &DragHelp::__mouseDown);
    unwatchRelease();
}

void DragHelp::unwatchRelease() {
    if (auto* stage = as<rt::Stage>(m_stage))
        stage->removeEventListener(rt::MouseEvent::MOUSE_UP, this, &DragHelp::__mouseUp);
    m_stage.reset();
}

rt::DisplayObject* DragHelp::shadow() const {
    auto* item = as<rt::Sprite>(m_handsMC);
    auto* parent = item ? item->parent() : nullptr;
    return parent ? parent->getChildByName(item->name() + kShadowEnding) : nullptr;
}

void DragHelp::__mouseDown(rt::Event&) {
    auto* item = as<rt::Sprite>(m_handsMC);
    // A live m_stage means a drag is under way, so a second press is ignored until unwatchRelease
    // has reset it.
    if (!m_enabled || !item || !item->stage() || m_stage.lock())
        return;
    ShakeHelp::getInstance().setShakeData(item);
    item->setMouseEnabled(false);
    item->setMouseChildren(false);
    if (auto* parent = item->parent()) {
        // The depth must be read before the item is raised: at index 1 of 5 children it moves to
        // 4, and __mouseUp puts it back at 1.
        m_depth = parent->getChildIndex(item);
        parent->setChildIndex(item, parent->numChildren() - 1);
    }
    item->startDrag(rt::DragAnchor::LockCentre);
    rt::Stage* stage = item->stage();
    m_stage = stage->weak_from_this();
    stage->addEventListener(rt::MouseEvent::MOUSE_UP, this, &DragHelp::__mouseUp);
    if (auto* s = shadow())
        s->setVisible(false);
}

void DragHelp::__mouseUp(rt::MouseEvent& event) {
    unwatchRelease();
    auto* item = as<rt::Sprite>(m_handsMC);
    if (!item)
        return;
    item->setPosition(m_homeX, m_homeY);
    if (auto* parent = item->parent())
        parent->setChildIndex(item, m_depth);
    ShakeHelp::getInstance().stop();
    item->stopDrag();
    item->setMouseEnabled(true);

    auto* target = as<rt::DisplayObject>(m_bowlMC);
    // The test uses the pointer's release point, not the item's position, which is home again by
    // now.
    const bool hit = target && target->hitTestPoint(event.stageX(), event.stageY(), true);
    const std::string name = item->name();
    if (hit) {
        // dispose takes the press listener off; m_endFun survives it and is still called below.
        if (m_hitWithEnd)
            dispose();
    } else if (auto* s = shadow()) {
        s->setVisible(true);
    }
    if (m_endFun) {
        const EndFun endFun = m_endFun; // the callback may drop this aid
        endFun(hit, name);
    }
}

} // namespace game
