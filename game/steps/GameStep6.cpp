/*
 * Drives the tyre change as an animation that halts at labelled frames until the player has made
 * the right gesture. play() ties the labels to handlers, and a handler sets up bolts, a swipe, the
 * wheel slide or the spare wheel. Swipes, slide and fitting end in advance(), which counts one
 * step of progress and restarts the clip; bolt changes only count. Listeners for a gesture are
 * taken off before advance(), so that one gesture cannot count twice. The final frame handler
 * brings out the next button.
 */
#include "game/steps/GameStep6.h"

#include "game/webgame/handler/HandlerAction.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "game/webgame/utils/FrameUtils.h"
#include "runtime/core/Log.h"
#include "runtime/core/Stage.h"

#include <cmath>

namespace game {

namespace {

// Finds a named child of the clip and casts it. A missing child is logged and gives null; a child
// of another type gives null without a log line.
template <class T>
std::shared_ptr<T> childOf(const rt::MovieClip& clip, const char* name) {
    auto* child = clip.getChildByName(name);
    if (!child)
        rt::Log::write(std::string("[GameStep6] the tyre change has no \"") + name + "\"");
    return child ? std::dynamic_pointer_cast<T>(child->shared()) : nullptr;
}

} // namespace

void GameStep6::play(rt::MovieClip& main) {
    NormalBaseGameStep::play(main);
    m_stepMC = findChild<rt::MovieClip>("stepMC");
    if (!m_stepMC) {
        rt::Log::write("[GameStep6] the frame has no \"stepMC\"");
        return;
    }
    onLabel("step1", &GameStep6::boltSequence);
    onLabel("step4", &GameStep6::boltSequence);
    onLabel("step2", &GameStep6::slideOldWheel);
    onLabel("step3", &GameStep6::fitSpareWheel);
    for (const char* label : {"stepD1", "stepD2", "stepD3", "stepD4"})
        onLabel(label, &GameStep6::swipeDown);
    for (const char* label : {"stepU1", "stepU2", "stepU3"})
        onLabel(label, &GameStep6::swipeUp);
    // "step5" has no stop of its own: the animation plays through it.
    if (m_progressBar)
        m_progressBar->setTotal(PROGRESS_TOTAL);
    // The handler holds only a weak pointer, so the clip's frame handlers do not keep the step
    // alive; if the step is gone, the call does nothing. This needs the step to be owned by a
    // shared pointer.
    std::weak_ptr<IGameStep> weak = weak_from_this();
    FrameUtils::frameHandler(*m_stepMC, m_stepMC->totalFrames() - 1, std::make_shared<HandlerAction>([weak] {
        if (auto self = std::static_pointer_cast<GameStep6>(weak.lock()))
            self->theEnd();
    }));
}

// Binds a label to one of the step's own methods. The clip is used unchecked, so m_stepMC must be
// set first, as play() does.
void GameStep6::onLabel(const char* label, void (GameStep6::*stop)()) {
    std::weak_ptr<IGameStep> weak = weak_from_this();
    FrameUtils::frameHandler(*m_stepMC, label, std::make_shared<HandlerAction>([weak, stop] {
        if (auto self = std::static_pointer_cast<GameStep6>(weak.lock()))
            ((*self).*stop)();
    }));
}

// Stage position of the pointer, or (0, 0) while the clip is not on a stage.
rt::Point GameStep6::pointer() const {
    const rt::Stage* stage = m_stepMC ? m_stepMC->stage() : nullptr;
    return stage ? stage->pointer() : rt::Point{};
}

void GameStep6::theEnd() {
    m_stepMC->stop();
    showNext();
}

void GameStep6::advance() {
    showProgessBar();
    if (m_progressBar)
        m_progressBar->setValue(m_progressBar->value() + 1);
    m_stepMC->play();
    // The member is emptied before the help is disposed of, and the local pointer keeps the help
    // alive until that call returns. After a slide or a fitting there is normally no help to drop.
    if (auto help = std::exchange(m_moveHelp, nullptr))
        help->dispose();
}

void GameStep6::boltSequence() {
    m_stepMC->stop();
    // This handler serves two labels, so the listener on the earlier help is dropped before the
    // member is replaced; afterwards it could no longer be reached through m_boltHelp.
    if (m_boltHelp)
        m_eventMap.removeListener(*m_boltHelp, IProgressChild::CHANGE, this, &GameStep6::__boltChange);
    auto bolts = std::make_shared<Step5Help>();
    m_boltHelp = bolts;
    // Listening starts before setData(), so a change sent during the set-up would be counted too.
    m_eventMap.addListener(*m_boltHelp, IProgressChild::CHANGE, this, &GameStep6::__boltChange);
    bolts->setData(*m_stepMC);
}

void GameStep6::__boltChange(rt::Event&) {
    showProgessBar();
    if (m_progressBar)
        m_progressBar->setValue(m_progressBar->value() + 1);
}

void GameStep6::swipeDown() {
    swipe(MoveHelp::DIR_DOWN);
}
void GameStep6::swipeUp() {
    swipe(MoveHelp::DIR_UP);
}

// Replaces any earlier swipe help with a new one and hands it the clip and the direction. Unlike
// the other label handlers, this one does not stop the clip itself.
void GameStep6::swipe(int direction) {
    if (auto old = std::exchange(m_moveHelp, std::make_shared<MoveHelp>()))
        old->dispose();
    m_moveHelp->setData(*m_stepMC, direction, SwipePress::Without);
    m_eventMap.addListener(*m_moveHelp, IProgressChild::CHANGE, this, &GameStep6::__swipeChange);
}

void GameStep6::__swipeChange(rt::Event&) {
    if (!m_moveHelp)
        return;
    // The listener has to go first, because advance() clears m_moveHelp.
    m_eventMap.removeListener(*m_moveHelp, IProgressChild::CHANGE, this, &GameStep6::__swipeChange);
    ISoundPlayer::play(JACK_SOUND, 1);
    advance();
}

// Readies the old wheel's slide. The wheel takes no mouse input; the gesture is read from "hua"
// alone, and the wheel moves only once the slide is long enough.
void GameStep6::slideOldWheel() {
    m_stepMC->stop();
    m_hua = childOf<rt::Sprite>(*m_stepMC, "hua");
    m_oldWheel = childOf<rt::MovieClip>(*m_stepMC, "lunzi");
    if (m_oldWheel) {
        m_oldWheel->setMouseEnabled(false);
        m_oldWheel->setMouseChildren(false);
    }
    if (!m_hua)
        return;
    m_hua->setButtonMode(true);
    m_hua->setMouseChildren(false);
    m_eventMap.addListener(*m_hua, rt::MouseEvent::MOUSE_DOWN, this, &GameStep6::__huaDown);
}

void GameStep6::__huaDown(rt::Event&) {
    m_pressPoint = pointer();
    m_eventMap.addListener(*m_hua, rt::MouseEvent::MOUSE_MOVE, this, &GameStep6::__huaMove);
    // The release is watched on the whole frame, so letting go away from "hua" also ends the
    // gesture.
    m_eventMap.addListener(*m_main, rt::MouseEvent::MOUSE_UP, this, &GameStep6::__huaUp);
}

void GameStep6::__huaUp(rt::Event&) {
    stopWatchingSlide();
}

void GameStep6::stopWatchingSlide() {
    m_eventMap.removeListener(*m_hua, rt::MouseEvent::MOUSE_MOVE, this, &GameStep6::__huaMove);
    m_eventMap.removeListener(*m_main, rt::MouseEvent::MOUSE_UP, this, &GameStep6::__huaUp);
}

// Measures the straight line from the press point, in any direction, so moving back shortens it
// again. The distance must be more than SLIDE_DISTANCE; exactly that much is not enough.
void GameStep6::__huaMove(rt::Event&) {
    const rt::Point p = pointer();
    if (std::hypot(p.x - m_pressPoint.x, p.y - m_pressPoint.y) <= SLIDE_DISTANCE)
        return;
    m_hua->setVisible(false);
    // Both the press and the slide listeners go before the wheel starts to roll, so more movement
    // cannot start the roll again. Without a wheel there is no roll to wait for and the animation
    // goes on at once.
    m_eventMap.removeListener(*m_hua, rt::MouseEvent::MOUSE_DOWN, this, &GameStep6::__huaDown);
    stopWatchingSlide();
    if (!m_oldWheel) {
        advance();
        return;
    }
    m_oldWheel->gotoAndPlay(2);
    ISoundPlayer::play(ROLL_SOUND, 1);
    std::weak_ptr<IGameStep> weak = weak_from_this();
    FrameUtils::frameHandler(*m_oldWheel, m_oldWheel->totalFrames() - 1,
                             std::make_shared<HandlerAction>([weak] {
                                 if (auto self = std::static_pointer_cast<GameStep6>(weak.lock()))
                                     self->__wheelRolledAway();
                             }));
}

// Called by the wheel's own frame handler. The wheel is taken off its parent and released before
// the main animation goes on.
void GameStep6::__wheelRolledAway() {
    m_oldWheel->stop();
    if (auto* parent = m_oldWheel->parent())
        parent->removeChild(m_oldWheel.get());
    m_oldWheel.reset();
    advance();
}

void GameStep6::fitSpareWheel() {
    m_stepMC->stop();
    m_place = childOf<rt::DisplayObject>(*m_stepMC, "weizhi");
    m_spare = childOf<rt::Sprite>(*m_stepMC, "lunzi2");
    if (m_spare) {
        m_spare->setButtonMode(true);
        m_eventMap.addListener(*m_spare, rt::MouseEvent::MOUSE_DOWN, this, &GameStep6::__spareDown);
    }
    // Releases are watched on the whole frame, since the wheel may be dropped anywhere; this is
    // set up even when the spare wheel was not found.
    m_eventMap.addListener(*m_main, rt::MouseEvent::MOUSE_UP, this, &GameStep6::__spareUp);
}

void GameStep6::__spareDown(rt::Event&) {
    m_spare->startDrag(rt::DragAnchor::LockCentre);
}

// Decides by the pointer, not by the wheel's outline; the drag locks the wheel's centre to the
// pointer. A release over the place removes the loose wheel and moves on, and one elsewhere puts
// the wheel back at its start for another try.
void GameStep6::__spareUp(rt::Event&) {
    if (m_spare)
        m_spare->stopDrag();
    const rt::Point p = pointer();
    if (m_place && m_place->hitTestPoint(p.x, p.y, true)) {
        // Taken off before advance(), so a later release over the same spot cannot move the
        // animation on again.
        endFitting();
        if (m_spare && m_spare->parent())
            m_spare->parent()->removeChild(m_spare.get());
        ISoundPlayer::play(FIT_SOUND, 1);
        advance();
    } else if (m_spare) {
        m_spare->setPosition(SPARE_X, SPARE_Y);
    }
}

void GameStep6::endFitting() {
    if (m_spare)
        m_eventMap.removeListener(*m_spare, rt::MouseEvent::MOUSE_DOWN, this, &GameStep6::__spareDown);
    m_eventMap.removeListener(*m_main, rt::MouseEvent::MOUSE_UP, this, &GameStep6::__spareUp);
}

// The step can be left in the middle of a gesture, so the helps are disposed of and a spare wheel
// still held is let go.
void GameStep6::dispose() {
    NormalBaseGameStep::dispose();
    if (m_boltHelp)
        m_boltHelp->dispose();
    if (auto help = std::exchange(m_moveHelp, nullptr))
        help->dispose();
    if (m_spare)
        m_spare->stopDrag();
}

} // namespace game
