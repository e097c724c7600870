/*
 * Runs one drag from start to drop. setData ends a drag still running, makes the source button
 * transparent, hangs a copy of the item from the pointer and waits on the stage for the release.
 * Meanwhile each frame turns the copy by the sway computed from its x. The release and dispose
 * both go through endDrag, which brings back the button and the pointer; only the release goes on
 * to send events.
 */
#include "game/webgame/gameHelp/DressItemHelp.h"

#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/MusicNameDefined.h"
#include "game/webgame/common/ParamEvent.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"

namespace game {

namespace {

template <class T>
T* as(const std::weak_ptr<rt::EventDispatcher>& weak) {
    return dynamic_cast<T*>(weak.lock().get());
}

} // namespace

DressItemHelp::~DressItemHelp() {
    dispose();
}

void DressItemHelp::setData(rt::DisplayObjectContainer& container, rt::DisplayObject* car,
                            rt::DisplayObject& sourceButton, int index, std::string prefix,
                            const std::string& itemClass) {
    dispose();
    m_car = car ? car->weak_from_this() : std::weak_ptr<rt::EventDispatcher>{};
    m_sourceButton = sourceButton.weak_from_this();
    m_index = index;
    m_prefix = std::move(prefix);
    rt::Stage* stage = container.stage();
    // Without a stage no release could be heard, so nothing is hidden or started and m_dragging
    // stays false.
    if (!stage)
        return;

    if (auto* button = sourceButton.asContainer())
        button->setMouseChildren(false);
    sourceButton.setAlpha(0);

    auto* runtime = rt::Runtime::current();
    m_item = runtime ? runtime->library().make<rt::MovieClip>(itemClass) : nullptr;
    if (m_item) {
        m_item->gotoAndStop(index);
        m_item->setPosition(container.mouseX(), container.mouseY());
        m_item->setMouseEnabled(false);
        m_item->setMouseChildren(false);
        container.addChild(m_item);
        m_item->startDrag(rt::DragAnchor::LockCentre);
        m_sway = PendulumSway(SWAY);
        m_sway.setAnchor(m_item->x());
        m_item->addEventListener(rt::Event::ENTER_FRAME, this, &DressItemHelp::__enterFrame);
    } else {
        // The drag goes on without a copy; __mouseUp then judges the drop by the pointer.
        rt::Log::write("[DressItemHelp] the library has no item class \"" + itemClass + "\"");
    }
    CursorManager::hideSystemPointer();
    m_stage = stage->weak_from_this();
    stage->addEventListener(rt::MouseEvent::MOUSE_UP, this, &DressItemHelp::__mouseUp);
    m_dragging = true;
}

void DressItemHelp::__enterFrame(rt::Event&) {
    if (m_item)
        m_item->setRotation(m_sway.step(m_item->x()));
}

void DressItemHelp::__mouseUp(rt::MouseEvent& event) {
    // Taken before endDrag, which removes the copy and empties m_item.
    const rt::Point p = m_item ? m_item->localToGlobal({0, 0}) : rt::Point{event.stageX(), event.stageY()};
    endDrag();
    const auto keepAlive = weak_from_this().lock(); // a listener may drop this aid
    auto* car = as<rt::DisplayObject>(m_car);
    if (car && car->hitTestPoint(p.x, p.y, true)) {
        ParamEvent chosen(ParamEvent::PARAM_EVENT, m_index, m_prefix);
        dispatchEvent(chosen);
        ISoundPlayer::play(MusicNameDefined::btn_click, 1);
    }
    // Sent last, on a hit as on a miss, so a listener to both hears the choice first.
    rt::Event change(CHANGE);
    dispatchEvent(change);
}

void DressItemHelp::endDrag() {
    // Lets a second call do nothing: dispose after a drop neither touches the button nor shows the
    // pointer again.
    if (!m_dragging)
        return;
    m_dragging = false;
    if (auto* stage = as<rt::Stage>(m_stage))
        stage->removeEventListener(rt::MouseEvent::MOUSE_UP, this, &DressItemHelp::__mouseUp);
    m_stage.reset();
    if (auto* button = as<rt::DisplayObject>(m_sourceButton))
        button->setAlpha(1);
    CursorManager::showSystemPointer();
    // m_item is emptied first, so item() gives null from here on, while the local pointer keeps
    // the copy alive until it is off the display list.
    if (const auto item = std::exchange(m_item, nullptr)) {
        item->removeEventListener(rt::Event::ENTER_FRAME, this, &DressItemHelp::__enterFrame);
        item->stopDrag();
        if (auto* parent = item->parent())
            parent->removeChild(item.get());
    }
}

void DressItemHelp::dispose() {
    endDrag();
}

} // namespace game
