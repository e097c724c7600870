/*
 * Keeps an ordered child list in step with the children's parent back-pointers and tells listeners
 * when objects come and go. Insertions end in attach() and removals in detach(); both dispatch
 * events whose handlers may change the tree again, so the code after a dispatch looks at the
 * current state anew. Changes made by code first release a child from the timeline that placed it,
 * while insertByDepth() and removeTimelineChild() leave that bookkeeping alone. Bounds and shape
 * tests recurse over the same list and skip children that serve as masks.
 */
#include "runtime/core/DisplayObjectContainer.h"

#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"

#include <algorithm>

namespace rt {

namespace {

/// Sends a non-bubbling event to the object and every descendant, parents first.
void sendToSubtree(DisplayObject& object, const char* type) {
    Event e(type);
    object.dispatchEvent(e);
    if (auto* container = object.asContainer()) {
        // Copy: handlers may change the children.
        const auto children = container->children();
        // The copied shared pointers also keep a child alive when a handler removes it during the
        // walk.
        for (const auto& child : children)
            sendToSubtree(*child, type);
    }
}

} // namespace

// Children can outlive the container through other shared pointers, so their raw back-pointer is
// cleared; no removal events are sent here.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& child : m_children)
        child->m_parent = nullptr;
}

DisplayObject* DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    if (!child)
        return nullptr;
    // A child already here leaves the list before it is put back, so with 3 children its top index
    // is 2, while a new child goes to 3.
    const int top = child->m_parent == this ? numChildren() - 1 : numChildren();
    return addChildAt(std::move(child), top);
}

DisplayObject* DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child)
        return nullptr;
    // A cycle in the parent chain would leave contains() and other walks up the parents without an
    // end.
    if (child.get() == this || (child->asContainer() && child->asContainer()->contains(this))) {
        Log::write("Error: a display object cannot be added to itself or to one of its descendants");
        return nullptr;
    }
    // Runs while the old parent is still set, because the owner check needs it. Once the placement
    // is marked detached, the removeChild() below does not call forgetTimelineChild() a second
    // time.
    takeFromTimeline(*child);
    if (child->m_parent == this) {
        setChildIndex(child.get(), index);
        return child.get();
    }
    if (child->m_parent)
        child->m_parent->removeChild(child.get());
    DisplayObject* raw = child.get();
    attach(std::move(child), index);
    return raw;
}

void DisplayObjectContainer::attach(std::shared_ptr<DisplayObject> child, int index) {
    // Clamped this late because removal handlers run by addChildAt() may have changed the number
    // of children.
    index = std::clamp(index, 0, numChildren());
    DisplayObject* raw = child.get();
    // Copied, not moved: the local pointer keeps the child alive for `raw` while the handlers
    // below run.
    m_children.insert(m_children.begin() + index, child);
    raw->m_parent = this;
    invalidate();
    Event added(Event::ADDED, true);
    raw->dispatchEvent(added);
    // An ADDED handler may have moved the child or taken it off again, so its place is checked
    // before the stage event goes out.
    if (raw->m_parent == this && raw->stage()) {
        MovieClip::markWorkDue();
        sendToSubtree(*raw, Event::ADDED_TO_STAGE);
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::detach(int index) {
    if (index < 0 || index >= numChildren())
        return nullptr;
    std::shared_ptr<DisplayObject> child = m_children[std::size_t(index)];
    // Both events run while the child is still in place (the stage is still set).
    if (stage())
        sendToSubtree(*child, Event::REMOVED_FROM_STAGE);
    Event removed(Event::REMOVED, true);
    child->dispatchEvent(removed);
    // Handlers may have moved it already.
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    // The index from before the events may be stale, hence the search by pointer. When the child
    // is gone, its m_parent stays as it is, since another container may have set it.
    if (it != m_children.end()) {
        m_children.erase(it);
        child->m_parent = nullptr;
        invalidate();
    }
    return child;
}

void DisplayObjectContainer::takeFromTimeline(DisplayObject& child) {
    auto& placement = child.m_placement;
    if (!placement || placement->detached)
        return;
    // The clip that placed it builds no second instance while the span lasts.
    if (child.m_parent && child.m_parent == placement->owner) {
        if (auto* clip = child.m_parent->asMovieClip())
            clip->forgetTimelineChild(child);
    }
    // The placement record stays, but insertByDepth() now passes over this child.
    placement->detached = true;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    const int index = getChildIndex(child);
    if (index < 0)
        return nullptr;
    if (auto* clip = asMovieClip(); clip && child->m_placement && !child->m_placement->detached)
        clip->forgetTimelineChild(*child);
    return detach(index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    // An index out of range gives a null child, which getChildIndex() does not find, so the result
    // is null.
    return removeChild(getChildAt(index));
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    if (end < 0 || end >= numChildren())
        end = numChildren() - 1;
    // Going down keeps the lower indices valid: (1, 3) removes 3, 2, 1. The check inside covers
    // handlers that remove further children.
    for (int i = end; i >= begin && i >= 0; --i) {
        if (i < numChildren())
            removeChildAt(i);
    }
}

void DisplayObjectContainer::removeTimelineChild(DisplayObject& child) {
    detach(getChildIndex(&child));
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren())
        return nullptr;
    return m_children[std::size_t(index)].get();
}

DisplayObject* DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& child : m_children) {
        if (child->name() == name)
            return child.get();
    }
    return nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::sharedChild(const DisplayObject* child) const {
    const int index = getChildIndex(child);
    return index < 0 ? nullptr : m_children[std::size_t(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child)
            return int(i);
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    const int from = getChildIndex(child);
    if (from < 0)
        return;
    index = std::clamp(index, 0, numChildren() - 1);
    // Comes before the early return, so even a move to the same index makes the child code's own.
    takeFromTimeline(*child);
    if (from == index)
        return;
    auto keep = m_children[std::size_t(from)];
    // `index` is the final position, counted after the erase: moving A to 2 in A B C D gives B C
    // D, then B C A D.
    m_children.erase(m_children.begin() + from);
    m_children.insert(m_children.begin() + index, std::move(keep));
    invalidate();
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    const int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0)
        return;
    for (DisplayObject* o : {a, b})
        takeFromTimeline(*o);
    std::swap(m_children[std::size_t(ia)], m_children[std::size_t(ib)]);
    invalidate();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent()) {
        if (o == this)
            return true;
    }
    return false;
}

void DisplayObjectContainer::insertByDepth(std::shared_ptr<DisplayObject> child, int depth) {
    // Below the first timeline child that is deeper; code-added children above stay above.
    int position = 0;
    // With timeline depths 1 and 5 and a code-added X between them, depth 3 stops at the 5 with
    // position 1, so the new child lands under X. At equal depth it goes below the one already
    // there.
    for (int i = 0; i < numChildren(); ++i) {
        const auto& placement = m_children[std::size_t(i)]->m_placement;
        if (!placement || placement->owner != this || placement->detached)
            continue;
        if (placement->depth < depth)
            position = i + 1;
        else
            break;
    }
    attach(std::move(child), position);
}

void DisplayObjectContainer::collectBounds(const Matrix& toSpace, BoundsBuilder& out) const {
    DisplayObject::collectBounds(toSpace, out);
    for (const auto& child : m_children) {
        if (child->isMask())
            continue;
        // Child space goes to this object's space first, then on to the target space.
        child->collectBounds(toSpace * child->transformInParent(), out);
    }
}

bool DisplayObjectContainer::hitTestShape(Point local) const {
    if (hitTestContent(local))
        return true;
    for (const auto& child : m_children) {
        if (child->isMask())
            continue;
        // A child scaled to zero has no inverse and cannot be hit.
        const auto inverse = child->transformInParent().inverted();
        if (!inverse)
            continue;
        // The mask test takes a stage point, so `local` is converted, and only for masked
        // children.
        if (child->mask() && !child->maskAllows(localToGlobal(local)))
            continue;
        if (child->hitTestShape(inverse->apply(local)))
            return true;
    }
    return false;
}

} // namespace rt
