/*
 * Runs a cleaning screen with three tasks: scrubbing dirt with a brush, dragging junk to the bowl
 * and carrying loose parts to their places. play() sorts the screen's clips into these tasks by
 * name and gives each junk item and part its own helper, which calls back into this step. While
 * the brush is out, m_brushing is set and the helpers are switched off, so only one kind of work
 * goes on at a time. The name lists shrink as dirt and junk are dealt with, and the tip uses them
 * to know what to hide.
 */
#include "game/steps/GameStep2.h"

#include "game/steps/childStep/GameStep3Help.h"
#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/MusicNameDefined.h"
#include "game/webgame/gameHelp/ArrayUtils.h"
#include "game/webgame/gameHelp/ShakeHelp.h"
#include "game/webgame/handler/HandlerAction.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "game/webgame/utils/filters/DisplayObjectFilter.h"
#include "runtime/core/Tweens.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace game {

namespace {

/// The shadows the tip hides along with the clutter, in this order.
constexpr std::array<const char*, 8> kTipShadows{"r_6_shadow", "r_8_shadow", "r_7_shadow", "r_5_shadow",
                                                 "r_4_shadow", "r_2_shadow", "r_1_shadow", "r_10_shadow"};
/// The loose parts taken away by name on leaving, if they are still there.
constexpr std::array<const char*, 4> kPartNames{"n_1", "n_2", "n_3", "n_4"};

// substr() stops at the end of the text, so a text shorter than the prefix just fails to match.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
bool holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

/// A control of the frame as a button: the hand cursor, its children deaf to the pointer.
void makeButton(rt::Sprite* control) {
    // Callers pass lookup results unchecked, so a null control is accepted.
    if (!control)
        return;
    control->setButtonMode(true);
    control->setMouseChildren(false);
}

} // namespace

// The prefix decides the task, and helper clips are left out by their endings: "r_6" is junk and
// "n_1" a part, while "r_6_shadow" and "n_1_bind" are neither.
GameStep2::Kind GameStep2::classify(const rt::DisplayObject& child) {
    const std::string& name = child.name();
    if (startsWith(name, "b_") && !holds(name, "_shadow"))
        return Kind::Dirt;
    if (startsWith(name, "r_") && !holds(name, "_shadow"))
        return Kind::Junk;
    if (startsWith(name, "n_") && !holds(name, "_bind"))
        return Kind::Part;
    return Kind::None;
}

void GameStep2::play(rt::MovieClip& main) {
    NormalBaseGameStep::play(main);

    m_tip = findChild<rt::Sprite>("tipMC");
    m_question = findChild<rt::Sprite>("mcQuestion");
    m_btnHands = findChild<rt::Sprite>("btnHands");
    m_bowl = findChild<rt::Sprite>("bowl");
    m_hands = findChild<rt::Sprite>("hands");
    if (m_tip)
        m_tip->setVisible(false);
    makeButton(m_question.get());
    makeButton(m_btnHands.get());
    makeButton(m_bowl.get());
    if (m_hands) {
        m_hands->setVisible(false);
        m_hands->setMouseChildren(false);
        m_hands->setButtonMode(false);
        // The brush sits under the finger: it must not take the taps meant for what lies below.
        m_hands->setMouseEnabled(false);
    }

    // Walks a copy of the child list, so changes to the screen's children cannot disturb the loop.
    for (const auto& child : std::vector(main.children())) {
        auto* clip = child->asMovieClip();
        // The underscore is searched from the second character on: "b_1" passes, but a name whose
        // only underscore comes first does not.
        if (!clip || child->name().find('_', 1) == std::string::npos)
            continue;
        clip->setMouseChildren(false);
        switch (classify(*child)) {
        case Kind::Dirt:
            m_dirtList.push_back(child->name());
            m_washCount[child->name()] = 0;
            break;
        case Kind::Junk:
            m_junkList.push_back(child->name());
            clip->setButtonMode(true);
            break;
        case Kind::Part:
            m_partList.push_back(child->name());
            break;
        case Kind::None:
            break;
        }
    }

    // The helpers belong to this step and call back later, so a strong pointer in their callbacks
    // would keep the step alive in a cycle. With the weak one, a late call after the step is gone
    // does nothing.
    std::weak_ptr<IGameStep> weak = weak_from_this();
    for (const auto& name : m_partList) {
        auto help = std::make_shared<FetchGoodHelp>();
        auto handler = std::make_shared<HandlerAction>([weak] {
            if (auto self = std::static_pointer_cast<GameStep2>(weak.lock()))
                self->__partHandler();
        });
        // Each part is paired by name with the clip that marks its place: "n_1" goes with
        // "n_1_bind".
        help->setData(main, name, name + "_bind", handler);
        m_fetchHelps.push_back(std::move(help));
    }
    for (const auto& name : m_junkList) {
        auto help = std::make_shared<DragHelp>();
        help->hitWithEnd(true);
        help->setData(main.getChildByNameAs<rt::Sprite>(name), m_bowl.get(),
                      [weak](bool hit, const std::string& item) {
                          if (auto self = std::static_pointer_cast<GameStep2>(weak.lock()))
                              self->__junkHandler(hit, item);
                      });
        m_dragHelps.push_back(std::move(help));
    }

    if (m_question)
        m_eventMap.addListener(*m_question, rt::MouseEvent::CLICK, this, &GameStep2::__questionClick);
    if (m_btnHands)
        m_eventMap.addListener(*m_btnHands, rt::MouseEvent::CLICK, this, &GameStep2::__handsClick);

    // Called as soon as the screen is set up, without waiting for the cleaning to be finished.
    showNext();
}

// Collects what the tip covers, looking each name up afresh. It is called once to hide and again
// to restore, so an object removed in between is left out and no stale pointer is used.
std::vector<rt::DisplayObject*> GameStep2::tipHidden() const {
    std::vector<rt::DisplayObject*> hidden;
    for (const auto* list : {&m_dirtList, &m_junkList, &m_partList})
        for (const auto& name : *list)
            if (auto* child = m_main->getChildByName(name))
                hidden.push_back(child);
    for (const char* shadow : kTipShadows)
        if (auto* child = m_main->getChildByName(shadow))
            hidden.push_back(child);
    return hidden;
}

void GameStep2::__questionClick(rt::Event&) {
    // The tip cannot be opened during brushing, as hiding the dirt would interfere with the fading
    // that shows the progress.
    if (m_brushing || !m_tip || m_disposed)
        return;
    for (auto* object : tipHidden())
        object->setAlpha(0);
    m_tip->setVisible(true);
    m_tip->setAlpha(1);
    std::weak_ptr<IGameStep> weak = weak_from_this();
    rt::TweenOptions options;
    // The tween may finish after the step has ended: the weak pointer covers a destroyed step, and
    // the test in tipDone() one that is disposed but still held.
    options.onComplete = [weak] {
        if (auto self = std::static_pointer_cast<GameStep2>(weak.lock()))
            self->tipDone();
    };
    rt::Tweens::instance().to(m_tip, TIP_SECONDS, {{"alpha", TIP_ALPHA}}, std::move(options));
}

void GameStep2::tipDone() {
    if (m_disposed)
        return;
    m_tip->setVisible(false);
    // Objects come back at full alpha, whatever they had before the tip, so half-washed dirt looks
    // untouched until the next stroke sets its alpha from the kept count.
    for (auto* object : tipHidden())
        object->setAlpha(1);
    m_tip->setAlpha(1);
}

void GameStep2::__handsClick(rt::Event&) {
    // m_handsEnabled goes false once the last dirt is gone, so the grayed button no longer brings
    // out the brush.
    if (!m_handsEnabled || m_brushing || !m_hands || m_disposed)
        return;
    m_brushing = true;
    // With the helpers off, moving the brush over junk or parts cannot start a drag.
    enableAids(false);
    m_hands->setVisible(true);
    m_hands->startDrag(rt::DragAnchor::LockCentre);
    CursorManager::getInstance().addHandsItem(m_hands);
    ShakeHelp::getInstance().setShakeData(m_hands.get());
    CursorManager::hideSystemPointer();
    // Remembers that the frame listener is on, so that putBrushAway() removes it only when it was
    // added.
    m_ticking = true;
    m_eventMap.addListener(*m_main, rt::Event::ENTER_FRAME, this, &GameStep2::__brushFrame);
}

// Counts a stroke when the brush has moved at least STROKE_LENGTH since the previous frame, then
// washes every dirt spot under it.
void GameStep2::__brushFrame(rt::Event&) {
    if (!m_brushing)
        return;
    const double x = m_hands->x();
    const double y = m_hands->y();
    const bool first = !m_prevX || !m_prevY;
    const double dx = first ? 0 : x - *m_prevX;
    const double dy = first ? 0 : y - *m_prevY;
    // The position is stored on every frame, even for short moves, so slow movement does not add
    // up to a stroke.
    m_prevX = x;
    m_prevY = y;
    // Comparing squares gives the same answer as comparing lengths, without a square root.
    if (!first && dx * dx + dy * dy < STROKE_LENGTH * STROKE_LENGTH)
        return;

    // The brush works at its own origin, turned into global coordinates for the hit test.
    const rt::Point tip = m_hands->localToGlobal({0, 0});
    bool scrubbedOff = false;
    // Works on a copy because a spot that is finished is deleted from m_dirtList inside the loop.
    for (const auto& name : std::vector(m_dirtList)) {
        auto* spot = m_main->getChildByName(name);
        if (!spot || !spot->hitTestPoint(tip.x, tip.y, true))
            continue;
        const int count = ++m_washCount[name];
        // Dirt fades with the count: halfway to WASH_STROKES the formula gives 0.5, and
        // MIN_DIRT_ALPHA is the floor, so a spot stays visible until it is removed. The cast keeps
        // the fraction in the division.
        spot->setAlpha(std::max(MIN_DIRT_ALPHA, 1 - count / double(WASH_STROKES)));
        ISoundPlayer::play(MusicNameDefined::BROOM, 1);
        if (count >= WASH_STROKES) {
            m_main->removeChild(spot);
            ArrayUtils::deleteItem(m_dirtList, name);
            scrubbedOff = true;
        }
    }
    // Waits until the loop is over, so one stroke can wash several overlapping spots. The brush is
    // put away after each stroke that removes a spot, and the player takes it again for the next.
    if (scrubbedOff)
        putBrushAway();
}

void GameStep2::putBrushAway() {
    m_brushing = false;
    ShakeHelp::getInstance().stop();
    CursorManager::getInstance().addHandsItem(nullptr);
    if (m_hands) {
        m_hands->stopDrag();
        m_hands->setVisible(false);
    }
    // The listener has to come off here, since the next press on the brush button adds it again.
    if (m_ticking && m_main)
        m_eventMap.removeListener(*m_main, rt::Event::ENTER_FRAME, this, &GameStep2::__brushFrame);
    m_ticking = false;
    enableAids(true);
    // With no dirt left the brush has no use, so its button is grayed and blocked for good.
    if (m_dirtList.empty() && m_btnHands) {
        m_handsEnabled = false;
        DisplayObjectFilter::gray(*m_btnHands);
    }
}

void GameStep2::enableAids(bool enabled) {
    for (auto& help : m_dragHelps)
        help->setEnabled(enabled);
    for (auto& help : m_fetchHelps)
        help->setEnabeld(enabled);
}

void GameStep2::__junkHandler(bool hit, const std::string& name) {
    if (!hit)
        return;
    // Once off the list, the item is no longer touched by the tip, whose hiding and showing could
    // otherwise disturb what the helper below does with it.
    ArrayUtils::deleteItem(m_junkList, name);
    if (auto* junk = m_main->getChildByName(name))
        GameStep3Help().setData(junk->shared());
}

void GameStep2::__partHandler() {
    // The carry aid has already hidden the part and shown its place.
}

void GameStep2::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    NormalBaseGameStep::dispose();
    m_ticking = false;
    // The brush is stopped directly rather than through putBrushAway(), which would switch the
    // helpers on again just before they are disposed.
    if (m_brushing) {
        m_brushing = false;
        // The shake helper is shared beyond this step, so it must not be left running on this
        // screen's brush.
        ShakeHelp::getInstance().stop();
        m_hands->stopDrag();
        m_hands->setVisible(false);
    }
    for (auto& help : m_dragHelps)
        help->dispose();
    m_dragHelps.clear();
    for (auto& help : m_fetchHelps)
        help->dispose();
    m_fetchHelps.clear();
    // m_main is null if the step was never played, and then there are no children to take away.
    if (!m_main)
        return;
    // Goes over a copy, because removeChild() changes the list being walked. Shadows and "_bind"
    // clips are classed as None and stay.
    for (const auto& child : std::vector(m_main->children()))
        if (child->asMovieClip() && child->name().find('_', 1) != std::string::npos &&
            classify(*child) != Kind::None)
            m_main->removeChild(child.get());
    // The loop above takes only movie clips, so this one also catches parts of these names that
    // are another kind of object.
    for (const char* name : kPartNames)
        if (auto* part = m_main->getChildByName(name))
            m_main->removeChild(part);
}

} // namespace game
