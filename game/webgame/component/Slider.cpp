/*
 * Turns pointer moves into values and values into thumb positions. After a one-time set-up on the
 * stage, a press on the thumb adds move and release listeners to the stage, which stay until the
 * release or disposal. Dragging and setValue share applyValue, which snaps, limits and moves the
 * thumb, while the bounds setters limit without snapping. A move that changes the value sends
 * CHANGE, if live dragging is on, ahead of THUMB_DRAG; a release sends THUMB_RELEASE and then
 * CHANGE.
 */
#include "game/webgame/component/Slider.h"

#include "game/webgame/common/NumberText.h"
#include "game/webgame/component/InteractionInputType.h"
#include "game/webgame/component/SliderEvent.h"
#include "game/webgame/component/SliderEventClickTarget.h"
#include "runtime/core/Log.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

/// Rounds halves upward (2.5 → 3, −2.5 → −2).
double roundHalfUp(double value) {
    // std::round would take −2.5 to −3, away from zero, and so treat halves differently on the two
    // sides of 0.
    return std::floor(value + 0.5);
}

/// Decimals beyond these add nothing a double can hold.
constexpr int kMaxDecimals = 15;

} // namespace

Slider::Slider() {
    stop();
    addEventListener(rt::Event::ADDED_TO_STAGE, this, &Slider::__addedToStage);
}

void Slider::onConstructed() {
    stop();
    quietChildren();
    moveThumb();
}

// Keeps the track and the indicator from taking presses meant for the thumb. It runs at
// construction and again in setUp, which covers children added in between.
void Slider::quietChildren() {
    for (rt::DisplayObject* child : {track(), indicator()}) {
        if (auto* interactive = child ? child->asInteractive() : nullptr) {
            interactive->setMouseEnabled(false);
            if (auto* container = interactive->asContainer())
                container->setMouseChildren(false);
        }
    }
}

void Slider::__addedToStage(rt::Event& event) {
    if (event.target() == this)
        setUp();
}

void Slider::setUp() {
    removeEventListener(rt::Event::ADDED_TO_STAGE, this, &Slider::__addedToStage);
    if (m_setUp || m_inert)
        return;
    m_setUp = true;
    quietChildren();
    // Shapes cannot have button mode; the slider's own then shows the hand over them.
    bool allSprites = true;
    // A missing child fails the cast just as a shape does, so the slider then takes button mode
    // itself.
    for (rt::DisplayObject* child : {track(), thumb()}) {
        if (auto* sprite = dynamic_cast<rt::Sprite*>(child))
            sprite->setButtonMode(true);
        else
            allSprites = false;
    }
    if (!allSprites)
        setButtonMode(true);
    if (!track() || !thumb())
        rt::Log::write("[Slider] \"" + name() +
                       "\" needs the children \"track\" and \"thumb\"; it stays still");
    // Presses on the thumb bubble here, and so do presses on a thumb that is only a shape.
    addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &Slider::__thumbDown);
    addEventListener(rt::Event::REMOVED_FROM_STAGE, this, &Slider::__removedFromStage);
    moveThumb();
}

void Slider::__removedFromStage(rt::Event& event) {
    if (event.target() == this)
        dispose();
}

void Slider::dispose() {
    m_inert = true;
    removeEventListener(rt::Event::ADDED_TO_STAGE, this, &Slider::__addedToStage);
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, this, &Slider::__removedFromStage);
    removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &Slider::__thumbDown);
    // A slider taken away while held lets go of the stage too.
    stopDragging();
}

bool Slider::isOnThumb(const rt::MouseEvent& event) const {
    const rt::DisplayObject* knob = thumb();
    if (!knob || !track())
        return false;
    // A press may land on something nested in the thumb, so the search climbs from the target
    // until it meets the thumb or the slider.
    for (const rt::DisplayObject* o = event.targetObject(); o && o != this; o = o->parent()) {
        if (o == knob)
            return true;
    }
    // When the slider itself is the target, as with a thumb that is only a shape, the thumb's
    // drawing decides.
    return event.targetObject() == this && knob->hitTestPoint(event.stageX(), event.stageY(), true);
}

void Slider::__thumbDown(rt::MouseEvent& event) {
    // A stage still held here means a drag is under way, and a further press is ignored.
    if (!isOnThumb(event) || !m_dragStage.expired())
        return;
    rt::Stage* stage = this->stage();
    if (!stage)
        return;
    m_dragStage = stage->weak_from_this();
    // Listens on the stage because the pointer may leave the thumb while it is held.
    stage->addEventListener(rt::MouseEvent::MOUSE_MOVE, this, &Slider::__stageMove);
    stage->addEventListener(rt::MouseEvent::MOUSE_UP, this, &Slider::__stageUp);
}

void Slider::stopDragging() {
    if (const auto stage = m_dragStage.lock()) {
        stage->removeEventListener(rt::MouseEvent::MOUSE_MOVE, this, &Slider::__stageMove);
        stage->removeEventListener(rt::MouseEvent::MOUSE_UP, this, &Slider::__stageUp);
    }
    m_dragStage.reset();
}

void Slider::__stageMove(rt::MouseEvent& event) {
    const rt::DisplayObject* bar = track();
    if (!bar)
        return;
    const double width = bar->width();
    const double position = bar->globalToLocal(event.stagePoint()).x;
    // A track without length has one place: the minimum.
    const double share = width > 0 ? position / width : 0;
    // A quarter of the way along 0 to 100 gives 25. A pointer beyond either end gives a share
    // below 0 or above 1, which applyValue limits to the bounds.
    applyValue(m_minimum + share * (m_maximum - m_minimum), Origin::Thumb);
    send(SliderEvent::THUMB_DRAG);
}

void Slider::__stageUp(rt::MouseEvent&) {
    // Lets go first, so the drag is already over when the listeners of the two events run.
    stopDragging();
    send(SliderEvent::THUMB_RELEASE);
    send(SliderEvent::CHANGE);
}

void Slider::send(const char* type) {
    SliderEvent event(type, m_value, SliderEventClickTarget::THUMB, InteractionInputType::MOUSE);
    dispatchEvent(event);
}

void Slider::setMinimum(double minimum) {
    m_minimum = minimum;
    m_value = std::max(minimum, m_value);
    moveThumb();
}

void Slider::setMaximum(double maximum) {
    m_maximum = maximum;
    m_value = std::min(maximum, m_value);
    moveThumb();
}

void Slider::setValue(double value) {
    applyValue(value, Origin::Code);
}

double Slider::snap(double value, double interval) {
    if (interval == 0 || interval == 1 || !std::isfinite(interval))
        return roundHalfUp(value);
    // Works in whole numbers, where steps such as 0.25 are exact: the scale is 100 and the step
    // 25, so 0.65 becomes 65, then 3 steps, then 75 and finally 0.75.
    const double scale = std::pow(10.0, std::min(NumberText::decimals(interval), kMaxDecimals));
    const double step = interval * scale;
    return roundHalfUp(roundHalfUp(value * scale) / step) * step / scale;
}

// The minimum wins when the bounds cross: with minimum 5 and maximum 3, a value of 4 becomes 5.
double Slider::limited(double value) const {
    // Not std::clamp: a minimum set above the maximum must not be undefined behaviour.
    return std::max(m_minimum, std::min(value, m_maximum));
}

void Slider::applyValue(double value, Origin origin) {
    if (std::isnan(value)) {
        rt::Log::write("[Slider] \"" + name() + "\" was given a value that is not a number; it keeps " +
                       NumberText::shortest(m_value));
        return;
    }
    const double old = m_value;
    // Limiting comes after snapping, so a bound off the grid can be reached: with interval 3 and
    // maximum 10, 11 snaps to 12 and ends at 10.
    m_value = limited(snap(value, m_snapInterval));
    if (m_value != old && origin == Origin::Thumb && m_liveDragging)
        send(SliderEvent::CHANGE);
    // Runs after CHANGE and reads the stored value afresh, so a value set by a listener is the one
    // shown.
    moveThumb();
}

void Slider::moveThumb() {
    rt::DisplayObject* bar = track();
    rt::DisplayObject* knob = thumb();
    if (!bar || !knob)
        return;
    const double range = m_maximum - m_minimum;
    // Equal bounds leave no range to divide by, so the thumb rests at the start of the track.
    const double share = range != 0 ? (m_value - m_minimum) / range : 0;
    knob->setX(bar->width() * share);
    if (auto* fill = indicator())
        fill->setScaleX(share);
}

} // namespace game
