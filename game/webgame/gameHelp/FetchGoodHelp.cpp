/*
 * Carries a part to its place by press and release. setData stops the step clip, makes the place
 * transparent and listens for presses; a press remembers the part's depth and position and listens
 * on the stage for the release. The release measures the distance, puts the part back in either
 * case, and only on a fit swaps it for the place and lets the step go on.
 */
#include "game/webgame/gameHelp/FetchGoodHelp.h"

#include "runtime/core/Log.h"
#include "runtime/core/Stage.h"

#include <cmath>
#include <utility>

namespace game {

namespace {

constexpr const char* kShadowEnding = "_shadow";

template <class T>
T* as(const std::weak_ptr<rt::EventDispatcher>& weak) {
    return dynamic_cast<T*>(weak.lock().get());
}

std::weak_ptr<rt::EventDispatcher> weakOf(rt::DisplayObject* object) {
    return object ? object->weak_from_this() : std::weak_ptr<rt::EventDispatcher>{};
}

} // namespace

FetchGoodHelp::~FetchGoodHelp() {
    dispose();
}

void FetchGoodHelp::setData(rt::MovieClip& stepMC, const std::string& goodName, const std::string& targetName,
                            std::shared_ptr<IHandlerAction> endHandler) {
    auto* good = stepMC.getChildByNameAs<rt::Sprite>(goodName);
    // Only logged: the other overload still prepares the place and then stops at the null part.
    if (!good)
        rt::Log::write("[FetchGoodHelp] no part \"" + goodName + "\" to carry");
    setData(stepMC, good, targetName, std::move(endHandler));
}

void FetchGoodHelp::setData(rt::MovieClip& stepMC, rt::Sprite* good, const std::string& targetName,
                            std::shared_ptr<IHandlerAction> endHandler) {
    stepMC.stop();
    m_stepMC = stepMC.weak_from_this();
    m_endHandler = std::move(endHandler);
    auto* target = stepMC.getChildByName(targetName);
    m_target = weakOf(target);
    if (target) {
        target->setAlpha(0);
        if (auto* interactive = target->asInteractive())
            interactive->setMouseEnabled(false);
        if (auto* container = target->asContainer())
            container->setMouseChildren(false);
    } else {
        rt::Log::write("[FetchGoodHelp] no place \"" + targetName + "\" for a part");
    }
    if (!good)
        return;
    m_good = good->weak_from_this();
    good->setButtonMode(true);
    m_shadow = weakOf(stepMC.getChildByName(good->name() + kShadowEnding));
    good->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &FetchGoodHelp::__mouseDown);
}

void FetchGoodHelp::dispose() {
    if (auto* good = as<rt::Sprite>(m_good))
        good->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &FetchGoodHelp::__mouseDown);
    unwatchRelease();
}

void FetchGoodHelp::unwatchRelease() {
    if (auto* stage = as<rt::Stage>(m_stage))
        stage->removeEventListener(rt::MouseEvent::MOUSE_UP, this, &FetchGoodHelp::__mouseUp);
    m_stage.reset();
}

void FetchGoodHelp::__mouseDown(rt::Event&) {
    auto* good = as<rt::Sprite>(m_good);
    // m_stage is live only during a carry, so a further press cannot overwrite the remembered
    // position and depth.
    if (!m_enabeld || !good || !good->stage() || m_stage.lock())
        return;
    good->setMouseEnabled(false);
    good->setMouseChildren(false);
    auto* parent = good->parent();
    if (parent)
        m_depth = parent->getChildIndex(good);
    if (auto* shadow = as<rt::DisplayObject>(m_shadow))
        shadow->setVisible(false);
    if (parent)
        parent->setChildIndex(good, parent->numChildren() - 1);
    m_oldX = good->x();
    m_oldY = good->y();
    good->startDrag(rt::DragAnchor::KeepOffset);
    rt::Stage* stage = good->stage();
    m_stage = stage->weak_from_this();
    stage->addEventListener(rt::MouseEvent::MOUSE_UP, this, &FetchGoodHelp::__mouseUp);
}

void FetchGoodHelp::__mouseUp(rt::Event&) {
    unwatchRelease();
    auto* good = as<rt::Sprite>(m_good);
    if (!good)
        return;
    auto* target = as<rt::DisplayObject>(m_target);
    // Measured before the part is put back. The coordinates are compared as they stand, so both
    // must share a parent. Offsets of 30 and 40 give exactly 50, which misses; 29 and 40 give
    // about 49.4, which fits. A missing place gives infinity and so does not fit.
    const double d = target ? std::hypot(good->x() - target->x(), good->y() - target->y()) : INFINITY;
    good->stopDrag();
    good->setPosition(m_oldX, m_oldY);
    if (auto* parent = good->parent())
        parent->setChildIndex(good, m_depth);
    good->setMouseEnabled(true);
    if (!(d < FIT_DISTANCE))
        return;

    good->setVisible(false);
    // target is not null here: without it the distance was infinite and the method has returned.
    target->setVisible(true);
    target->setAlpha(1);
    good->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &FetchGoodHelp::__mouseDown);
    // The handler is moved out before it runs, so it runs once at most, and the local pointer
    // keeps it alive meanwhile.
    if (auto handler = std::exchange(m_endHandler, nullptr)) {
        handler->excute();
        handler->dispose();
    } else if (auto* place = target->parent(); place && place->asMovieClip()) {
        place->asMovieClip()->play();
    }
}

} // namespace game
