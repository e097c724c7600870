/*
 * Puts a press-and-hold panel in front of an action and runs the action only after HOLD_MS of
 * unbroken holding. One shared Check carries the state: askThen fills it, the mouse listeners set
 * and reset heldSince, tick measures the hold on each frame, and close empties it. A non-null
 * panel is what marks the check as open, so there is at most one at a time.
 */
#include "game/crosspromo/utils/ParentalGate.h"

#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/settings/SettingKeys.h"
#include "runtime/settings/Settings.h"

#include <algorithm>

namespace game::crosspromo {

namespace {

struct Check {
    std::shared_ptr<rt::MovieClip> panel;
    std::function<void()> then;
    double heldSince = -1; ///< runtime clock when the button went down; -1 while not held
    std::weak_ptr<rt::EventDispatcher> stage;
    // Id of the listener on the stage, 0 when there is none. It does not sit on the panel, so
    // close removes it separately.
    rt::ListenerId release = 0;
};

Check& check() {
    static Check c;
    return c;
}

// A panel without the meter or its bar simply shows no progress. The clamp matters on the last
// frame, which can overshoot: 3050 of 3000 ms is about 1.017.
void showProgress(double progress) {
    auto* meter =
        check().panel ? check().panel->getChildByNameAs<rt::DisplayObjectContainer>("meter") : nullptr;
    if (auto* bar = meter ? meter->getChildByName("bar") : nullptr)
        bar->setScaleX(std::clamp(progress, 0.0, 1.0));
}

void tick() {
    Check& c = check();
    if (c.heldSince < 0)
        return;
    // Measured by the clock, not by counted frames, so a slow frame rate does not lengthen the
    // hold. 1500 ms gives 0.5.
    const double progress = (rt::Scheduler::instance().now() - c.heldSince) / ParentalGate::HOLD_MS;
    showProgress(progress);
    if (progress < 1)
        return;
    // The action is taken out first because close() clears it. It runs last, when the state is
    // empty again, so it may itself open a new check.
    auto then = std::move(c.then);
    ParentalGate::close();
    rt::Log::write("[CrossBee] the grown-up check was passed");
    if (then)
        then();
}

} // namespace

bool ParentalGate::enabled() {
    return rt::Settings::global().getBool(rt::setting::kCrossPromoParentalGate, false);
}

void ParentalGate::askThen(rt::Stage* stage, std::function<void()> then) {
    if (!enabled()) {
        then();
        return;
    }
    // A check that is still open is dropped and its action never runs, even if the new one then
    // cannot be shown.
    close();
    auto* runtime = rt::Runtime::current();
    auto panel = runtime ? runtime->library().make<rt::MovieClip>("McParentalGate") : nullptr;
    if (!stage || !panel) {
        rt::Log::write("[CrossBee] the grown-up check cannot be shown; the store page stays closed");
        return;
    }
    Check& c = check();
    c.panel = panel;
    c.then = std::move(then);
    c.heldSince = -1;
    c.stage = stage->weak_from_this();
    panel->setScaleX(stage->stageWidth() / rt::Stage::kDesignWidth);
    panel->setScaleY(stage->stageHeight() / rt::Stage::kDesignHeight);
    stage->addChild(panel);
    showProgress(0);
    rt::ListenerOptions mine;
    mine.owner = std::weak_ptr<const void>(panel);
    for (const char* name : {"btnHold", "btnCancel"}) {
        if (auto* button = panel->getChildByNameAs<rt::Sprite>(name))
            button->setButtonMode(true);
    }
    if (auto* hold = panel->getChildByNameAs<rt::InteractiveObject>("btnHold"))
        hold->addEventListener(
            rt::MouseEvent::MOUSE_DOWN,
            [](rt::Event&) { check().heldSince = rt::Scheduler::instance().now(); }, mine);
    if (auto* cancel = panel->getChildByNameAs<rt::InteractiveObject>("btnCancel"))
        cancel->addEventListener(
            rt::MouseEvent::CLICK, [](rt::Event&) { ParentalGate::close(); }, mine);
    panel->addEventListener(
        rt::Event::ENTER_FRAME, [](rt::Event&) { tick(); }, mine);
    // Heard on the stage and not on the button, so letting go after sliding off the button also
    // resets the hold.
    c.release = stage->addEventListener(
        rt::MouseEvent::MOUSE_UP,
        [](rt::Event&) {
            check().heldSince = -1;
            showProgress(0);
        },
        mine);
    rt::Log::write("[CrossBee] a grown-up check stands before the store page");
}

bool ParentalGate::isOpen() {
    return check().panel != nullptr;
}

bool ParentalGate::close() {
    Check& c = check();
    if (!c.panel)
        return false;
    // The local pointer keeps the panel alive until it has left its parent, while isOpen() is
    // already false.
    auto panel = std::move(c.panel);
    c.panel.reset();
    c.then = nullptr;
    c.heldSince = -1;
    if (auto stage = c.stage.lock(); stage && c.release)
        stage->removeEventListener(c.release);
    c.release = 0;
    if (auto* parent = panel->parent())
        parent->removeChild(panel.get());
    return true;
}

rt::MovieClip* ParentalGate::panel() {
    return check().panel.get();
}

} // namespace game::crosspromo
