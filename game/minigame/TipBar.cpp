/*
 * Keeps one banner for the running game and turns its pages on mouse presses. getHander() returns
 * the kept banner or makes a new one when the runtime's library has changed, and show() lets it
 * take presses. __mouseDown() then steps through the tips until it hides the banner and sends
 * GAME_PLAY.
 */
#include "game/minigame/TipBar.h"

#include "runtime/core/Library.h"
#include "runtime/core/Runtime.h"

namespace game {

namespace {

struct SharedBar {
    std::shared_ptr<TipBar> bar;
    std::weak_ptr<const rt::Library> madeFrom;
};

SharedBar& sharedBar() {
    // Never destroyed: it outlives the display list's own bookkeeping at exit.
    static auto* instance = new SharedBar();
    return *instance;
}

} // namespace

TipBar::TipBar() {
    setPosition(81, -23);
    setButtonMode(true);
    setMouseChildren(false);
    setVisible(false);
    addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &TipBar::__mouseDown);
}

void TipBar::onConstructed() {
    gotoAndStop(1);
}

std::shared_ptr<TipBar> TipBar::getHander() {
    SharedBar& s = sharedBar();
    rt::Runtime* runtime = rt::Runtime::current();
    const std::shared_ptr<const rt::Library> library = runtime ? runtime->sharedLibrary() : nullptr;
    // With no library, an empty or expired madeFrom also locks to null and matches, so a banner
    // made without art is kept too.
    if (s.bar && s.madeFrom.lock() == library)
        return s.bar;
    s.bar = library ? library->make<TipBar>("TipBar") : nullptr;
    if (!s.bar) {
        s.bar = std::make_shared<TipBar>();
        s.bar->gotoAndStop(1);
    }
    s.madeFrom = library;
    return s.bar;
}

std::shared_ptr<TipBar> TipBar::init(rt::MovieClip* clip) {
    m_clip = clip ? clip->weak_from_this() : std::weak_ptr<rt::EventDispatcher>();
    return std::static_pointer_cast<TipBar>(shared());
}

void TipBar::show() {
    setVisible(true);
    setMouseEnabled(true);
}

void TipBar::__mouseDown(rt::MouseEvent&) {
    if (currentFrame() == END_FRAME)
        return;
    if (currentFrame() != LAST_TIP_FRAME) {
        nextFrame();
        return;
    }
    setVisible(false);
    setMouseEnabled(false);
    gotoAndStop(END_FRAME);
    // The event goes out last, so a GAME_PLAY listener finds the banner already hidden and on its
    // end page.
    rt::Event played(GAME_PLAY);
    dispatchEvent(played);
}

} // namespace game
