/*
 * Binds mouse handlers to the item buttons the current frame holds and binds them anew whenever
 * the category or page changes. A category click goes through showDressIndex and an arrow through
 * turnPage; both release the old buttons, move the frame and bind what is there now. A press on an
 * item makes a drag helper whose choice is sent on as the panel's own event, and a click sends the
 * same kind of event directly, so an owner listens in one place. Until setSelectBtn or
 * showDressIndex is called, only the close button responds.
 */
#include "game/webgame/commonLink/DressControllerPanel.h"

#include "game/webgame/common/MusicNameDefined.h"
#include "game/webgame/common/ParamEvent.h"
#include "game/webgame/gameHelp/DisVisibleChangeHelp.h"
#include "game/webgame/handler/HandlerAction.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "game/webgame/utils/WholeNumber.h"
#include "runtime/core/Log.h"

namespace game {

namespace {

constexpr int kCategories = 4;

} // namespace

std::optional<DressControllerPanel::ItemName> DressControllerPanel::parseItemName(const std::string& name) {
    // The search starts at 1, so the prefix has at least the "p". In "p3_12" the underscore is at
    // 2, which gives prefix "p3" and index 12.
    const auto underscore = name.find('_', 1);
    if (name.empty() || name[0] != 'p' || underscore == std::string::npos)
        return std::nullopt;
    return ItemName{name.substr(0, underscore),
                    WholeNumber::toInt(WholeNumber::fromText(name.substr(underscore + 1)))};
}

DressControllerPanel::~DressControllerPanel() {
    // This runs again after an explicit dispose, so dispose has to stand repeated calls.
    dispose();
}

void DressControllerPanel::onConstructed() {
    if (auto* close = m_close.add(getChildByName("btnClose")))
        m_close.listeners().addListener(*close, rt::MouseEvent::CLICK, this,
                                        &DressControllerPanel::__closeClick);
}

void DressControllerPanel::setSelectBtn(bool outLink) {
    // With outLink the panel must already have a parent; otherwise nothing is bound, and the call
    // has to be made again later.
    rt::DisplayObjectContainer* owner = outLink ? parent() : this;
    if (!owner)
        return;
    for (int n = 1; n <= kCategories; ++n) {
        const std::string name = "btn" + std::to_string(n);
        if (auto* button = m_select.add(owner->getChildByName(name)))
            m_select.listeners().addListener(*button, rt::MouseEvent::CLICK, this,
                                             &DressControllerPanel::__selectClick);
        else
            rt::Log::write("[DressControllerPanel] no category button \"" + name + "\"");
    }
}

void DressControllerPanel::__selectClick(rt::MouseEvent& event) {
    const rt::DisplayObject* button = event.currentTargetObject();
    // The category number starts at the fourth character, "btn3" giving 3, so a name of three
    // characters or fewer holds none.
    if (!button || button->name().size() <= 3)
        return;
    showDressIndex(WholeNumber::toInt(WholeNumber::fromText(button->name().substr(3))));
}

rt::MovieClip* DressControllerPanel::pageClip() const {
    // Both arrows must be there for a category to count as paged; a "stepMC" without them is
    // ignored and the panel itself is searched for items.
    if (!getChildByName("btnLeft") || !getChildByName("btnRight"))
        return nullptr;
    return getChildByNameAs<rt::MovieClip>("stepMC");
}

rt::DisplayObjectContainer* DressControllerPanel::currentPage() {
    if (auto* page = pageClip())
        return page;
    return this;
}

void DressControllerPanel::showDressIndex(int index) {
    // The old buttons are released before the jump, because the new frame can hold different
    // children. Binding comes last, as it sees only the children present at that moment.
    unbindItems();
    gotoAndStop(index);
    if (auto* page = pageClip()) {
        page->gotoAndStop(1);
        bindItems(*page);
    } else {
        bindItems(*this);
    }
    refreshPanel();
}

void DressControllerPanel::bindItems(rt::DisplayObjectContainer& page) {
    EventMap& listeners = m_items.listeners();
    const auto children = page.children();
    for (const auto& child : children) {
        if (!parseItemName(child->name()))
            continue;
        if (auto* button = m_items.add(child.get())) {
            listeners.addListener(*button, rt::MouseEvent::MOUSE_DOWN, this,
                                  &DressControllerPanel::__itemDown);
            listeners.addListener(*button, rt::MouseEvent::CLICK, this, &DressControllerPanel::__itemClick);
        }
    }
    // Without pages the panel is its own page and has no arrows to bind. With pages the arrows sit
    // on the panel, not on the page clip, so they are looked up here.
    if (&page == this)
        return;
    if (auto* left = m_items.add(getChildByName("btnLeft"), ButtonGroup::Hover::Still))
        listeners.addListener(*left, rt::MouseEvent::CLICK, this, &DressControllerPanel::__leftClick);
    if (auto* right = m_items.add(getChildByName("btnRight"), ButtonGroup::Hover::Still))
        listeners.addListener(*right, rt::MouseEvent::CLICK, this, &DressControllerPanel::__rightClick);
}

void DressControllerPanel::unbindItems() {
    m_items.dispose();
}

void DressControllerPanel::turnPage(int step) {
    auto* page = pageClip();
    if (!page)
        return;
    // This releases the arrows along with the items, since they share one group; bindItems below
    // binds both again.
    unbindItems();
    const int pages = page->totalFrames();
    // Adding pages keeps the left side of % from going negative. With 3 pages, a step of -1 from
    // page 1 gives (0 - 1 + 3) % 3 + 1 = 3, and a step of 1 from page 3 gives 1.
    page->gotoAndStop((page->currentFrame() - 1 + step + pages) % pages + 1);
    bindItems(*page);
}

void DressControllerPanel::__leftClick(rt::MouseEvent&) {
    turnPage(-1);
}

void DressControllerPanel::__rightClick(rt::MouseEvent&) {
    turnPage(1);
}

void DressControllerPanel::refreshPanel() {
    for (const auto& child : currentPage()->children()) {
        if (!child->name().empty() && child->name()[0] == 'p')
            child->setVisible(true);
    }
}

void DressControllerPanel::__itemDown(rt::MouseEvent& event) {
    rt::DisplayObject* button = event.currentTargetObject();
    const auto item = button ? parseItemName(button->name()) : std::nullopt;
    if (!item)
        return;
    // A finished drag stays in m_drag until the next press or dispose, so the old helper is let go
    // before a new one takes its place.
    endDrag();
    rt::DisplayObjectContainer* container = parent();
    if (!container)
        return;
    m_drag = std::make_shared<DressItemHelp>();
    // The class name takes the prefix without its "p": "p3" gives "Item3".
    m_drag->setData(*container, container->getChildByName("pet"), *button, item->index, item->prefix,
                    "Item" + item->prefix.substr(1));
    m_drag->addEventListener(ParamEvent::PARAM_EVENT, this, &DressControllerPanel::__dragParam);
    m_drag->addEventListener(DressItemHelp::CHANGE, this, &DressControllerPanel::__dragChange);
    ISoundPlayer::play(MusicNameDefined::btn_click, 1);
}

void DressControllerPanel::__dragParam(ParamEvent& event) {
    // The choice goes out as a new event from the panel, so listeners need not know the
    // short-lived drag helper.
    ParamEvent chosen(ParamEvent::PARAM_EVENT, event.data(), event.dataType());
    dispatchEvent(chosen);
}

void DressControllerPanel::__dragChange(rt::Event&) {
    refreshPanel();
}

void DressControllerPanel::__itemClick(rt::MouseEvent& event) {
    const rt::DisplayObject* button = event.currentTargetObject();
    const auto item = button ? parseItemName(button->name()) : std::nullopt;
    if (!item)
        return;
    ParamEvent chosen(ParamEvent::PARAM_EVENT, item->index, item->prefix);
    dispatchEvent(chosen);
    refreshPanel();
}

void DressControllerPanel::__closeClick(rt::MouseEvent&) {
    // The callback holds the panel weakly: it does not keep it alive, and CLOSE is sent only if
    // the panel still exists when the callback runs.
    std::weak_ptr<rt::EventDispatcher> self = weak_from_this();
    DisVisibleChangeHelp(shared(), false, std::make_shared<HandlerAction>([self] {
                             if (const auto panel = self.lock()) {
                                 rt::Event closed(CLOSE);
                                 panel->dispatchEvent(closed);
                             }
                         }));
}

void DressControllerPanel::endDrag() {
    // The member is emptied first, so a nested call finds no drag, while the local pointer keeps
    // the helper alive until its listeners are removed and it is disposed.
    if (const auto drag = std::exchange(m_drag, nullptr)) {
        drag->removeEventListener(ParamEvent::PARAM_EVENT, this, &DressControllerPanel::__dragParam);
        drag->removeEventListener(DressItemHelp::CHANGE, this, &DressControllerPanel::__dragChange);
        drag->dispose();
    }
}

void DressControllerPanel::dispose() {
    m_close.dispose();
    m_items.dispose();
    m_select.dispose();
    endDrag();
}

} // namespace game
