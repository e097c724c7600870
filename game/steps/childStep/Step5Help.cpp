/*
 * Taps drive a sequence over the five bolts: `setData` stops the clip, hooks the taps and gives
 * the pointer to the wrench, `__boltClick` starts one bolt turning, and `__boltDone` hides it and
 * moves the index on. `m_running` is set between those two, so turns do not overlap. After the
 * fifth bolt the aid disposes itself before the step clip plays on. `m_disposed` makes late
 * callbacks and repeated clean-up return at once.
 */
#include "game/steps/childStep/Step5Help.h"

#include "game/webgame/common/CursorManager.h"
#include "game/webgame/gameHelp/ShakeHelp.h"
#include "game/webgame/handler/HandlerAction.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "game/webgame/utils/FrameUtils.h"
#include "runtime/core/Log.h"

namespace game {

namespace {

// The lock lasts only for the cast, so the result owns nothing: use it while something else holds
// the object. Null when the object is gone or of another type.
template <class T>
T* as(const std::weak_ptr<rt::EventDispatcher>& weak) {
    return dynamic_cast<T*>(weak.lock().get());
}

constexpr const char* kHands = "hands";
constexpr const char* kAnimation = "mc";
constexpr const char* kMarkerPrefix = "k";

} // namespace

// Covers an aid dropped before the fifth bolt; after a normal finish `dispose` returns at its
// guard.
Step5Help::~Step5Help() {
    dispose();
}

rt::MovieClip* Step5Help::bolt(int index) const {
    auto* clip = as<rt::MovieClip>(m_stepClip);
    return clip ? clip->getChildByNameAs<rt::MovieClip>(m_boltNames[std::size_t(index)]) : nullptr;
}

void Step5Help::setData(rt::MovieClip& stepClip) {
    stepClip.stop();
    m_stepClip = stepClip.weak_from_this();
    for (int i = 0; i < BOLTS; ++i) {
        auto* b = bolt(i);
        if (!b) {
            rt::Log::write("[Step5Help] no bolt \"" + m_boltNames[std::size_t(i)] + "\"");
            continue;
        }
        b->setMouseChildren(false);
        b->addEventListener(rt::MouseEvent::CLICK, this, &Step5Help::__boltClick);
    }
    auto* hands = stepClip.getChildByNameAs<rt::Sprite>(kHands);
    if (!hands)
        return;
    m_hands = hands->weak_from_this();
    hands->startDrag(rt::DragAnchor::LockCentre);
    // The wrench sits under the pointer all the time; if it took the pointer itself, taps would
    // land on it and not on the bolts.
    hands->setMouseEnabled(false);
    hands->setMouseChildren(false);
    // `addHandsItem` leaves the system pointer alone when it is given an item, so it is hidden
    // here.
    CursorManager::hideSystemPointer();
    CursorManager::getInstance().addHandsItem(hands->shared());
    ShakeHelp::getInstance().setShakeData(hands);
}

void Step5Help::__boltClick(rt::Event&) {
    auto* clip = as<rt::MovieClip>(m_stepClip);
    if (m_running || m_disposed || m_nextIndex >= BOLTS || !clip)
        return;
    m_running = true;
    // The next bolt in order turns, whichever was tapped.
    const std::string& name = m_boltNames[std::size_t(m_nextIndex)];
    // The third character of the name is the digit: "mc3" gives "3", so the marker is "k3".
    if (auto* marker = clip->getChildByName(kMarkerPrefix + name.substr(2, 1)))
        clip->removeChild(marker);
    rt::MovieClip* b = bolt(m_nextIndex);
    rt::MovieClip* animation = b ? b->getChildByNameAs<rt::MovieClip>(kAnimation) : nullptr;
    if (b) {
        b->setAlpha(1);
        if (auto* hands = as<rt::DisplayObject>(m_hands))
            hands->setVisible(false);
        // Moved to the top of the clip, so that no sibling covers the bolt while it turns.
        clip->setChildIndex(b, clip->numChildren() - 1);
    }
    if (animation) {
        animation->setAlpha(1);
        animation->gotoAndPlay(2);
        ISoundPlayer::play(TURN_SOUND, 1);
        // Held weakly, so a turn still running neither keeps the aid alive nor calls one that is
        // gone.
        std::weak_ptr<rt::EventDispatcher> self = weak_from_this();
        FrameUtils::frameHandler(*animation, animation->totalFrames() - 1,
                                 std::make_shared<HandlerAction>(
                                     [self](rt::MovieClip* turned) {
                                         if (auto help = std::static_pointer_cast<Step5Help>(self.lock()))
                                             help->__boltDone(turned);
                                     },
                                     animation));
    }
    raiseChange();
    // Without an animation no frame would ever end the turn, and `m_running` would block every
    // later tap. If a listener of the change above disposed the aid, `__boltDone` does nothing.
    if (!animation) {
        rt::Log::write("[Step5Help] the bolt \"" + name + "\" has no turning \"mc\"; it counts as turned");
        __boltDone(nullptr);
    }
}

void Step5Help::__boltDone(rt::MovieClip* animation) {
    if (m_disposed)
        return;
    m_running = false;
    if (animation) {
        animation->stop();
        if (auto* b = animation->parent())
            b->setVisible(false);
    } else if (auto* b = bolt(m_nextIndex)) {
        b->setVisible(false);
    }
    if (auto* hands = as<rt::DisplayObject>(m_hands))
        hands->setVisible(true);
    // Raised only now, because the lookup above needs the index of the bolt just turned. The step
    // from 4 to 5 ends the wheel.
    ++m_nextIndex;
    if (m_nextIndex != BOLTS)
        return;
    // Locked before `dispose` so that the clip outlives the clean-up and can be played after it.
    auto clip = std::static_pointer_cast<rt::MovieClip>(m_stepClip.lock());
    dispose();
    if (clip)
        clip->play();
    // Listeners of this last change find the bolts gone and the clip playing. A full wheel raises
    // six changes: five taps and this one.
    raiseChange();
}

void Step5Help::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    auto* clip = as<rt::MovieClip>(m_stepClip);
    // Turned bolts were only hidden, so the lookup by name still finds them here.
    for (int i = 0; clip && i < BOLTS; ++i) {
        if (auto* b = bolt(i)) {
            b->removeEventListener(rt::MouseEvent::CLICK, this, &Step5Help::__boltClick);
            clip->removeChild(b);
        }
    }
    if (auto* hands = as<rt::Sprite>(m_hands))
        hands->stopDrag();
    CursorManager::showSystemPointer();
    CursorManager::getInstance().addHandsItem(nullptr);
    ShakeHelp::getInstance().stop();
}

} // namespace game
