#pragma once

#include "runtime/core/DisplayObject.h"

#include <memory>
#include <vector>

namespace rt {

/// A display object with an ordered list of children; index 0 is drawn first (bottom).
class DisplayObjectContainer : public InteractiveObject {
public:
    ~DisplayObjectContainer() override;
    DisplayObjectContainer* asContainer() override { return this; }
    const DisplayObjectContainer* asContainer() const override { return this; }

    int numChildren() const { return int(m_children.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return m_children; }

    /// Adds on top (moving it there when it is already a child; taking it from another parent).
    DisplayObject* addChild(std::shared_ptr<DisplayObject> child);
    /// Adds at `index` (clamped to 0..numChildren).
    DisplayObject* addChildAt(std::shared_ptr<DisplayObject> child, int index);
    /// Removes and returns the child; null when it is not a child.
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    /// Removes children from `begin` to `end` inclusive (all by default).
    void removeChildren(int begin = 0, int end = -1);

    DisplayObject* getChildAt(int index) const;
    /// The first child with this name, or null.
    DisplayObject* getChildByName(std::string_view name) const;
    template <class T>
    T* getChildByNameAs(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    std::shared_ptr<DisplayObject> sharedChild(const DisplayObject* child) const;
    /// Index of a child, or −1.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    /// True for this object itself and every descendant.
    bool contains(const DisplayObject* object) const;

    /// False: no child is ever a pointer target; this object is the target instead.
    bool mouseChildren() const { return m_mouseChildren; }
    void setMouseChildren(bool v) {
        m_mouseChildren = v;
        invalidate();
    }

protected:
    void collectBounds(const Matrix& toSpace, BoundsBuilder& out) const override;
    bool hitTestShape(Point local) const override;
    /// A timeline puts a child among its other timeline children by depth; code-added children stay above.
    void insertByDepth(std::shared_ptr<DisplayObject> child, int depth);
    /// The timeline's own removal: no bookkeeping of code removals.
    void removeTimelineChild(DisplayObject& child);

private:
    /// Code re-ordered or re-parented a timeline child: from now on it is code's, and the clip
    /// that placed it does not build it again until its span starts again.
    static void takeFromTimeline(DisplayObject& child);
    void attach(std::shared_ptr<DisplayObject> child, int index);
    std::shared_ptr<DisplayObject> detach(int index);

    std::vector<std::shared_ptr<DisplayObject>> m_children;
    bool m_mouseChildren = true;
};

} // namespace rt
