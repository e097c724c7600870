#include "runtime/core/Stage.h"

#include "runtime/core/Log.h"

#include <algorithm>
#include <vector>

namespace rt {

namespace {

/// What a subtree says about a point.
struct Pick {
    enum class Kind {
        Miss,      ///< nothing there
        Target,    ///< `target` takes the event
        Drawing,   ///< plain drawing (a shape, a bitmap): its container takes the event
        Propagate, ///< an object that may not be a target: its parent takes the event, unless
                   ///< something below answers
    };
    Kind kind = Kind::Miss;
    InteractiveObject* target = nullptr;
};

/// The container itself, when it may be a target, else its parent.
Pick containerAnswers(DisplayObjectContainer& container) {
    if (container.mouseEnabled())
        return {Pick::Kind::Target, &container};
    return {Pick::Kind::Propagate, nullptr};
}

/// True when nothing in the object's subtree may be a target (the object may not, and neither may
/// its children): it can only say Miss or Propagate, which matters only when nothing else does.
bool isInert(DisplayObject& object) {
    auto* interactive = object.asInteractive();
    if (!interactive || interactive->mouseEnabled())
        return false;
    auto* container = object.asContainer();
    return !container || !container->mouseChildren();
}

Pick pick(DisplayObject& object, Point local, Point stagePoint);

Pick pickChild(DisplayObject& child, Point parentLocal, Point stagePoint) {
    const auto inverse = child.transformInParent().inverted();
    if (!inverse)
        return {};
    return pick(child, inverse->apply(parentLocal), stagePoint);
}

Pick pick(DisplayObject& object, Point local, Point stagePoint) {
    if (!object.visible() || object.isMask() || !object.maskAllows(stagePoint))
        return {};
    auto* interactive = object.asInteractive();
    auto* container = object.asContainer();
    bool propagated = false;
    // Inert children are asked last, and only when their answer can still matter: a layer of
    // thousands of foam bubbles that take no pointer then costs nothing over the scene below it.
    std::vector<DisplayObject*> inert;
    if (container) {
        const auto& children = container->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            DisplayObject& child = **it;
            if (isInert(child)) {
                inert.push_back(&child);
                continue;
            }
            const Pick below = pickChild(child, local, stagePoint);
            switch (below.kind) {
            case Pick::Kind::Miss:
                break;
            case Pick::Kind::Target:
                return container->mouseChildren() ? below : containerAnswers(*container);
            case Pick::Kind::Drawing:
                return containerAnswers(*container);
            case Pick::Kind::Propagate:
                // A child that may not be a target lets the objects below it answer first.
                propagated = true;
                break;
            }
        }
    }
    if (object.hitTestContent(local)) {
        if (!interactive)
            return {Pick::Kind::Drawing, nullptr};
        return interactive->mouseEnabled() ? Pick{Pick::Kind::Target, interactive}
                                           : Pick{Pick::Kind::Propagate, nullptr};
    }
    for (auto it = inert.begin(); !propagated && it != inert.end(); ++it)
        propagated = pickChild(**it, local, stagePoint).kind != Pick::Kind::Miss;
    if (propagated)
        return containerAnswers(*container);
    return {};
}

/// The chain from `object` up to (not including) the stage.
std::vector<InteractiveObject*> ancestry(InteractiveObject* object) {
    std::vector<InteractiveObject*> chain;
    for (DisplayObject* o = object; o && !o->isStage(); o = o->parent()) {
        if (auto* i = o->asInteractive())
            chain.push_back(i);
    }
    return chain;
}

InteractiveObject* lockInteractive(const std::weak_ptr<EventDispatcher>& weak,
                                   std::shared_ptr<EventDispatcher>& hold) {
    hold = weak.lock();
    return dynamic_cast<InteractiveObject*>(hold.get());
}

} // namespace

Stage::Stage() {
    setName("stage");
}

void Stage::setStageSize(double width, double height) {
    if (width <= 0 || height <= 0 || (width == m_width && height == m_height))
        return;
    m_width = width;
    m_height = height;
    Event e(Event::RESIZE);
    dispatchEvent(e);
}

void Stage::setFrameRate(double fps) {
    if (fps > 0 && fps <= 120)
        m_frameRate = fps;
    else
        Log::write("Error: frame rate " + std::to_string(fps) + " refused");
}

void Stage::setDisplayState(StageDisplayState state) {
    if (m_displayState == state)
        return;
    m_displayState = state;
    Event e(Event::RESIZE);
    dispatchEvent(e);
}

InteractiveObject* Stage::objectUnder(Point p) {
    const auto children = this->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DisplayObject& child = **it;
        if (isInert(child))
            continue; // it could only pass the event on, and the stage takes it anyway
        const Pick result = pickChild(child, p, p);
        if (result.kind == Pick::Kind::Target)
            return result.target;
        if (result.kind != Pick::Kind::Miss && result.kind != Pick::Kind::Propagate)
            return this;
    }
    return this;
}

void Stage::dispatchPointer(const char* type, InteractiveObject* target, InteractiveObject* related) {
    if (!target)
        return;
    MouseEvent e(type, true, m_pointer, m_pointerDown);
    e.setRelatedObject(related);
    target->dispatchEvent(e);
}

void Stage::pointerDown(Point p) {
    m_pointer = p;
    moveDragged();
    InteractiveObject* target = objectUnder(p);
    updateOver(target);
    m_pointerDown = true;
    m_downTarget = target->weak_from_this();
    auto keep = target->shared_from_this();
    dispatchPointer(MouseEvent::MOUSE_DOWN, target);
}

void Stage::pointerMove(Point p) {
    m_pointer = p;
    moveDragged();
    InteractiveObject* target = objectUnder(p);
    auto keep = target->shared_from_this();
    dispatchPointer(MouseEvent::MOUSE_MOVE, target);
    updateOver(objectUnder(p));
}

void Stage::pointerUp(Point p) {
    m_pointer = p;
    moveDragged();
    InteractiveObject* target = objectUnder(p);
    updateOver(target);
    m_pointerDown = false;
    auto keep = target->shared_from_this();
    std::shared_ptr<EventDispatcher> downHold;
    InteractiveObject* down = lockInteractive(m_downTarget, downHold);
    m_downTarget.reset();
    dispatchPointer(MouseEvent::MOUSE_UP, target);
    // A click needs the press and the release on the very same object.
    if (down == target && target->stage() == this)
        dispatchPointer(MouseEvent::CLICK, target);
}

void Stage::pointerWheel(int delta) {
    if (delta == 0)
        return;
    InteractiveObject* target = objectUnder(m_pointer);
    if (!target)
        return;
    auto keep = target->shared_from_this();
    MouseEvent e(MouseEvent::MOUSE_WHEEL, true, m_pointer, m_pointerDown, delta);
    target->dispatchEvent(e);
}

void Stage::recheckPointer() {
    updateOver(objectUnder(m_pointer));
}

void Stage::updateOver(InteractiveObject* now) {
    std::shared_ptr<EventDispatcher> oldHold;
    InteractiveObject* old = lockInteractive(m_overTarget, oldHold);
    if (old && old->stage() != this)
        old = nullptr; // it left the display list: no out event for it
    if (old == now)
        return;
    auto nowHold = now ? now->shared_from_this() : nullptr;
    m_overTarget = now ? now->weak_from_this() : std::weak_ptr<EventDispatcher>();

    const auto oldChain = old ? ancestry(old) : std::vector<InteractiveObject*>{};
    const auto nowChain = now ? ancestry(now) : std::vector<InteractiveObject*>{};
    auto inChain = [](const std::vector<InteractiveObject*>& chain, InteractiveObject* o) {
        return std::find(chain.begin(), chain.end(), o) != chain.end();
    };

    dispatchPointer(MouseEvent::MOUSE_OUT, old, now);
    // Roll out of every object the pointer left as a whole, innermost first.
    for (InteractiveObject* o : oldChain) {
        if (!inChain(nowChain, o)) {
            MouseEvent e(MouseEvent::ROLL_OUT, false, m_pointer, m_pointerDown);
            e.setRelatedObject(now);
            o->dispatchEvent(e);
        }
    }
    // Roll over every object it entered from outside, outermost first.
    for (auto it = nowChain.rbegin(); it != nowChain.rend(); ++it) {
        if (!inChain(oldChain, *it)) {
            MouseEvent e(MouseEvent::ROLL_OVER, false, m_pointer, m_pointerDown);
            e.setRelatedObject(old);
            (*it)->dispatchEvent(e);
        }
    }
    dispatchPointer(MouseEvent::MOUSE_OVER, now, old);
}

bool Stage::wantsHandCursor() const {
    auto hold = m_overTarget.lock();
    for (auto* o = dynamic_cast<DisplayObject*>(hold.get()); o; o = o->parent()) {
        if (const auto* sprite = dynamic_cast<const Sprite*>(o); sprite && sprite->buttonMode())
            return sprite->useHandCursor();
    }
    return false;
}

void Stage::beginDrag(Sprite& sprite, DragAnchor anchor, std::optional<Rectangle> bounds) {
    Drag drag;
    drag.sprite = sprite.weak_from_this();
    drag.bounds = bounds;
    if (anchor == DragAnchor::KeepOffset && sprite.parent()) {
        const Point inParent = sprite.parent()->globalToLocal(m_pointer);
        drag.offset = inParent - Point{sprite.x(), sprite.y()};
    }
    m_drag = drag;
    moveDragged();
}

void Stage::endDrag(const Sprite& sprite) {
    if (dragged() == &sprite)
        m_drag.reset();
}

Sprite* Stage::dragged() const {
    if (!m_drag)
        return nullptr;
    return dynamic_cast<Sprite*>(m_drag->sprite.lock().get());
}

void Stage::moveDragged() {
    Sprite* sprite = dragged();
    if (!sprite || !sprite->parent())
        return;
    Point target = sprite->parent()->globalToLocal(m_pointer) - m_drag->offset;
    if (const auto& b = m_drag->bounds) {
        target.x = std::clamp(target.x, std::min(b->left(), b->right()), std::max(b->left(), b->right()));
        target.y = std::clamp(target.y, std::min(b->top(), b->bottom()), std::max(b->top(), b->bottom()));
    }
    sprite->setPosition(target.x, target.y);
}

} // namespace rt
