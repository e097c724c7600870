/*
 * Swaps the tool and the system pointer as the pointer enters and leaves registered targets.
 * Static and dynamic targets sit in two lists of weak pointers but share one set of listeners,
 * which comes off only when neither list holds the target. The roll handlers act only while a hand
 * item is alive. A target that leaves the stage is taken out of both lists by its own listener.
 */
#include "game/webgame/common/CursorManager.h"

#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

#include <algorithm>

namespace game {

std::shared_ptr<CursorManager> CursorManager::create() {
    // The constructor is private, so `std::make_shared` could not reach it.
    return std::shared_ptr<CursorManager>(new CursorManager());
}

CursorManager& CursorManager::getInstance() {
    // Owned by a shared pointer, so that the listeners put on targets can hold the manager weakly.
    static const std::shared_ptr<CursorManager> instance = create();
    return *instance;
}

void CursorManager::showSystemPointer() {
    if (auto* runtime = rt::Runtime::current())
        runtime->stage().setPointerVisible(true);
}

void CursorManager::hideSystemPointer() {
    if (auto* runtime = rt::Runtime::current())
        runtime->stage().setPointerVisible(false);
}

bool CursorManager::holds(const TargetSet& set, const rt::EventDispatcher* target) {
    // Compares locked pointers, so an expired entry cannot match a new object that happens to
    // reuse its address.
    return std::any_of(set.begin(), set.end(), [&](const auto& weak) {
        const auto alive = weak.lock();
        return alive && alive.get() == target;
    });
}

// Drops expired entries along with `target`; with a null `target` it drops the expired ones alone.
void CursorManager::erase(TargetSet& set, const rt::EventDispatcher* target) {
    std::erase_if(set, [&](const auto& weak) {
        const auto alive = weak.lock();
        return !alive || alive.get() == target;
    });
}

bool CursorManager::isStatic(const rt::InteractiveObject* target) const {
    return holds(m_static, target);
}

bool CursorManager::isDynamic(const rt::InteractiveObject* target) const {
    return holds(m_dynamic, target);
}

void CursorManager::attach(rt::InteractiveObject& target) {
    target.addEventListener(rt::MouseEvent::ROLL_OVER, this, &CursorManager::__rollOver);
    target.addEventListener(rt::MouseEvent::ROLL_OUT, this, &CursorManager::__rollOut);
    target.addEventListener(rt::Event::REMOVED_FROM_STAGE, this, &CursorManager::__removedFromStage);
}

void CursorManager::detach(rt::InteractiveObject& target) {
    target.removeEventListener(rt::MouseEvent::ROLL_OVER, this, &CursorManager::__rollOver);
    target.removeEventListener(rt::MouseEvent::ROLL_OUT, this, &CursorManager::__rollOut);
    target.removeEventListener(rt::Event::REMOVED_FROM_STAGE, this, &CursorManager::__removedFromStage);
}

void CursorManager::add(TargetSet& set, rt::InteractiveObject* target) {
    if (!target)
        return;
    auto weak = target->weak_from_this();
    if (weak.expired()) {
        rt::Log::write("[CursorManager] a target must be owned by a shared pointer: \"" + target->name() +
                       "\"");
        return;
    }
    erase(set, nullptr); // forget targets that are gone
    if (!holds(set, target))
        set.push_back(std::move(weak));
    // Runs for a target that is already registered too. This relies on the dispatcher holding the
    // same object and method once per event name, so that a single `detach` is enough for a target
    // in both sets.
    attach(*target);
}

void CursorManager::remove(TargetSet& set, const TargetSet& other, rt::InteractiveObject* target) {
    if (!target || !holds(set, target))
        return;
    // Erased first, so that the check below asks only about the other set.
    erase(set, target);
    // The listeners are shared by both sets: they stay while the other set still holds it.
    if (!holds(other, target))
        detach(*target);
}

void CursorManager::addStatic(rt::InteractiveObject* target) {
    add(m_static, target);
}

void CursorManager::addDynamic(rt::InteractiveObject* target) {
    add(m_dynamic, target);
}

void CursorManager::removeStatic(rt::InteractiveObject* target) {
    remove(m_static, m_dynamic, target);
}

void CursorManager::removeDynamic(rt::InteractiveObject* target) {
    remove(m_dynamic, m_static, target);
}

void CursorManager::clearAllDynamic() {
    TargetSet old;
    // The set is emptied before the loop; the targets to detach are read from the old one. A
    // target that is also static keeps its listeners.
    old.swap(m_dynamic);
    for (const auto& weak : old) {
        const auto alive = weak.lock();
        if (auto* target = alive ? dynamic_cast<rt::InteractiveObject*>(alive.get()) : nullptr;
            target && !holds(m_static, target)) {
            detach(*target);
        }
    }
}

void CursorManager::addHandsItem(std::shared_ptr<rt::DisplayObject> item) {
    // Kept weakly: the manager does not own the tool, and once it is gone the roll handlers do
    // nothing.
    m_handItem = item;
    if (!item)
        showSystemPointer();
}

void CursorManager::__rollOver(rt::Event&) {
    if (const auto item = m_handItem.lock()) {
        item->setVisible(false);
        showSystemPointer();
    }
}

void CursorManager::__rollOut(rt::Event&) {
    // With no tool to show, the system pointer stays visible; hiding it would leave the player
    // with no pointer at all.
    if (const auto item = m_handItem.lock()) {
        item->setVisible(true);
        hideSystemPointer();
    }
}

void CursorManager::__removedFromStage(rt::Event& event) {
    auto* target = dynamic_cast<rt::InteractiveObject*>(event.currentTarget());
    if (!target)
        return;
    target->removeEventListener(rt::Event::REMOVED_FROM_STAGE, this, &CursorManager::__removedFromStage);
    // For a target in both sets the first call leaves the listeners on, and the second takes them
    // off.
    removeStatic(target);
    removeDynamic(target);
}

} // namespace game
