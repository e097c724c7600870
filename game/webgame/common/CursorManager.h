#pragma once

#include "runtime/core/DisplayObject.h"

#include <memory>
#include <vector>

namespace game {

/// The hand item: the tool that follows the pointer in place of the system pointer, and the
/// buttons over which the tool steps aside so that the player sees an ordinary pointer.
///
/// Static targets stay registered for the run (volume slider, music control); dynamic targets
/// belong to the running step (its next button). Neither set, nor the listeners put on the
/// targets, keeps a target alive; a target that leaves the stage is dropped from both sets.
/// The system pointer is the current runtime's stage pointer.
class CursorManager : public std::enable_shared_from_this<CursorManager> {
public:
    static CursorManager& getInstance();

    /// Registers `target` for the run: pointer over it hides the hand item, leaving it shows it again.
    void addStatic(rt::InteractiveObject* target);
    /// Registers `target` for the running step.
    void addDynamic(rt::InteractiveObject* target);
    /// Detaches every dynamic target and starts a new, empty dynamic set.
    void clearAllDynamic();
    /// Detaches `target` and drops it from that set; nothing when it is not in it.
    void removeStatic(rt::InteractiveObject* target);
    void removeDynamic(rt::InteractiveObject* target);

    /// The tool that stands in for the pointer; none shows the system pointer (the old item
    /// keeps its visibility). Setting an item changes neither the pointer nor the item.
    void addHandsItem(std::shared_ptr<rt::DisplayObject> item);
    /// The hand item, or null.
    std::shared_ptr<rt::DisplayObject> handsItem() const { return m_handItem.lock(); }

    bool isStatic(const rt::InteractiveObject* target) const;
    bool isDynamic(const rt::InteractiveObject* target) const;

    /// The system pointer of the current runtime's stage.
    static void showSystemPointer();
    static void hideSystemPointer();

private:
    using TargetSet = std::vector<std::weak_ptr<rt::EventDispatcher>>;

    CursorManager() = default;
    static std::shared_ptr<CursorManager> create();

    void add(TargetSet& set, rt::InteractiveObject* target);
    void remove(TargetSet& set, const TargetSet& other, rt::InteractiveObject* target);
    void attach(rt::InteractiveObject& target);
    void detach(rt::InteractiveObject& target);
    static bool holds(const TargetSet& set, const rt::EventDispatcher* target);
    static void erase(TargetSet& set, const rt::EventDispatcher* target);

    void __rollOver(rt::Event& event);
    void __rollOut(rt::Event& event);
    void __removedFromStage(rt::Event& event);

    std::weak_ptr<rt::DisplayObject> m_handItem;
    TargetSet m_static;
    TargetSet m_dynamic;
};

} // namespace game
