/*
 * Takes the game from screen to screen. Once the root is on the stage, `initStage` registers the
 * bus listeners, fetches the step list and hooks the start frame, whose handler runs
 * `setStartScript` for the first screen. From then on the bus events for next and skip both end in
 * `advance`, which drops the old step, works out the index, moves the timeline and plays a new
 * step. `m_currentStep` is the state they share.
 */
#include "game/webgame/handler/StepSequencer.h"

#include "game/webgame/common/API.h"
#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/gameHelp/FadeScreenHelp.h"
#include "game/webgame/handler/HandlerAction.h"
#include "game/webgame/utils/FrameUtils.h"
#include "game/webgame/utils/TextUpUtis.h"
#include "runtime/core/Log.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace game {

namespace {

constexpr double kFieldOfView = 100;
constexpr rt::Point kProjectionCentre{270, 200};
/// Step indexes are kept well inside an int, so that index + 1 (the frame) never overflows.
constexpr std::int64_t kIndexLimit = std::int64_t(1) << 30;

} // namespace

StepSequencer::StepSequencer(rt::MovieClip& root, IMain& host) : m_root(root), m_host(host), m_main(&root) {}

void StepSequencer::readyStart() {
    start();
    m_root.addEventListener(rt::Event::ADDED_TO_STAGE, this, &StepSequencer::__setPerspective);
}

void StepSequencer::start() {
    if (m_root.stage())
        initStage();
    else
        m_root.addEventListener(rt::Event::ADDED_TO_STAGE, this, &StepSequencer::__addedToStage);
    rt::Log::write("state");
}

void StepSequencer::__addedToStage(rt::Event&) {
    initStage();
}

void StepSequencer::__setPerspective(rt::Event&) {
    m_root.setPerspectiveProjection(rt::PerspectiveProjection{kFieldOfView, kProjectionCentre});
}

void StepSequencer::initStage() {
    // Without this, taking the root off the stage and adding it again would build everything a
    // second time.
    m_root.removeEventListener(rt::Event::ADDED_TO_STAGE, this, &StepSequencer::__addedToStage);
    rt::Log::write("init");

    // The cast picks the overload that takes the event; the bare name would be ambiguous.
    API::eventListener.add(GameType::NEXT_GAME, this,
                           static_cast<void (StepSequencer::*)(BusEvent&)>(&StepSequencer::__nextGame));
    API::eventListener.add(GameType::MORE_GAME, this, &StepSequencer::__moreGame);
    API::eventListener.add(GameType::SKIP, this, &StepSequencer::__skipGame);

    m_host.initEffectPlayer(m_root);
    TextUpUtis::initContainer(m_root);
    m_steps = m_host.stepList();
    FadeScreenHelp::stage = m_root.weak_from_this();
    m_host.insertTipBar(m_root);
    m_root.addChild(ItemConter::getHander()->init(m_root));

    // The handler may outlast the sequencer, so it holds it weakly. This needs a shared pointer as
    // owner: without one the lock fails and the start routine never runs.
    std::weak_ptr<StepSequencer> self = weak_from_this();
    FrameUtils::frameHandler(m_root, START_FRAME, std::make_shared<HandlerAction>([self] {
                                 if (const auto sequencer = self.lock())
                                     sequencer->setStartScript();
                             }));
}

void StepSequencer::setStartScript(rt::MovieClip* outMain) {
    rt::MovieClip& out = outMain ? *outMain : m_root;
    out.gotoAndStop(2);
    m_main = &m_root;
    // Makes up for the step forward in `__nextGame`: at first start the index goes 1, 0, 1, and
    // frame 2 shows.
    --m_currentStep;
    __nextGame();
    m_host.wireStartControls(out);
    if (auto* music = out.getChildByName("btnMusic"))
        CursorManager::getInstance().addStatic(music->asInteractive());
}

void StepSequencer::__nextGame(BusEvent& event) {
    advance(&event);
}

void StepSequencer::__nextGame() {
    advance(nullptr);
}

void StepSequencer::__skipGame(BusEvent& event) {
    const int target = event.data.toWholeNumber();
    if (target == m_currentStep)
        return;
    // One short of the target, as `__nextGame` adds one: a skip to 7 stores 6, then lands on 7.
    m_currentStep = target - 1;
    __nextGame();
}

void StepSequencer::__moreGame(BusEvent& event) {
    m_host.btnLinkHandler(&event);
}

// From step 4 with data 2, "add" gives 6, "remove" gives 2 and "stay" gives 2, the data itself
// being the index. No event, or another `dataType`, gives 5.
int StepSequencer::targetIndex(const BusEvent* event) const {
    // Worked out wide, then saturated: data can be any number.
    const std::int64_t current = m_currentStep;
    std::int64_t next = current + 1;
    if (event) {
        const std::int64_t data = event->data.toWholeNumber();
        if (event->dataType == "add")
            next = current + data;
        else if (event->dataType == "remove")
            next = current - data;
        else if (event->dataType == "stay")
            next = data;
    }
    return int(std::clamp(next, -kIndexLimit, kIndexLimit));
}

void StepSequencer::advance(const BusEvent* event) {
    // `m_step` is emptied before the old step is disposed of, so a nested call cannot dispose of
    // it again from here.
    if (const auto old = std::exchange(m_step, nullptr))
        old->dispose();

    m_currentStep = targetIndex(event);
    // The frame must change before `play`, since a step looks up its controls on the current
    // frame. It changes even when the index has no step.
    m_main->gotoAndStop(m_currentStep + 1);

    const bool listed = m_currentStep >= 1 && m_currentStep < stepCount();
    const StepFactory* factory = listed ? &m_steps[std::size_t(m_currentStep)] : nullptr;
    if (!factory || !*factory) {
        rt::Log::write("还没有定义类对象:" + std::to_string(m_currentStep));
        return;
    }

    FadeScreenHelp().start();
    rt::Log::write("[currentStep:] " + std::to_string(m_currentStep));
    const auto step = (*factory)();
    if (!step) {
        rt::Log::write("还没有定义类对象:" + std::to_string(m_currentStep));
        return;
    }
    // Stored before `play`, so that a change of screen asked for during `play` finds this step and
    // disposes of it; the local pointer keeps it alive until `play` returns.
    m_step = step;
    step->play(*m_main);
    rt::Log::write("end init");
}

} // namespace game
