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

/// A control drawn in the editor made into a button whose children take no pointer.
rt::Sprite* asButton(rt::DisplayObject* object) {
    auto* button = dynamic_cast<rt::Sprite*>(object);
    if (button) {
        button->setButtonMode(true);
        button->setMouseChildren(false);
    }
    return button;
}

} // namespace

std::optional<DressControllerPanel::ItemName> DressControllerPanel::parseItemName(const std::string& name) {
    const auto underscore = name.find('_', 1);
    if (name.empty() || name[0] != 'p' || underscore == std::string::npos)
        return std::nullopt;
    return ItemName{name.substr(0, underscore),
                    WholeNumber::toInt(WholeNumber::fromText(name.substr(underscore + 1)))};
}

DressControllerPanel::~DressControllerPanel() {
    dispose();
}

void DressControllerPanel::onConstructed() {
    if (auto* close = asButton(getChildByName("btnClose"))) {
        m_btnClose = close->weak_from_this();
        m_closeElastic.setData(close);
        close->addEventListener(rt::MouseEvent::CLICK, this, &DressControllerPanel::__closeClick);
    }
}

void DressControllerPanel::setSelectBtn(bool outLink) {
    rt::DisplayObjectContainer* owner = outLink ? parent() : this;
    if (!owner)
        return;
    for (int n = 1; n <= kCategories; ++n) {
        auto* button = asButton(owner->getChildByName("btn" + std::to_string(n)));
        if (!button) {
            rt::Log::write("[DressControllerPanel] no category button \"btn" + std::to_string(n) + "\"");
            continue;
        }
        auto elastic = std::make_unique<ElasticBtnHelps>();
        elastic->setData(button);
        m_selectElastic.push_back(std::move(elastic));
        m_selectMap.addListener(*button, rt::MouseEvent::CLICK, this, &DressControllerPanel::__selectClick);
    }
}

void DressControllerPanel::__selectClick(rt::MouseEvent& event) {
    const rt::DisplayObject* button = event.currentTargetObject();
    if (!button || button->name().size() <= 3)
        return;
    showDressIndex(WholeNumber::toInt(WholeNumber::fromText(button->name().substr(3))));
}

rt::MovieClip* DressControllerPanel::pageClip() const {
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
    const auto children = page.children();
    for (const auto& child : children) {
        if (!parseItemName(child->name()))
            continue;
        auto* button = asButton(child.get());
        if (!button)
            continue;
        m_itemMap.addListener(*button, rt::MouseEvent::MOUSE_DOWN, this, &DressControllerPanel::__itemDown);
        m_itemMap.addListener(*button, rt::MouseEvent::CLICK, this, &DressControllerPanel::__itemClick);
        auto elastic = std::make_unique<ElasticBtnHelps>();
        elastic->setData(button);
        m_itemElastic.push_back(std::move(elastic));
    }
    if (&page != this) {
        if (auto* left = getChildByName("btnLeft"))
            m_itemMap.addListener(*left, rt::MouseEvent::CLICK, this, &DressControllerPanel::__leftClick);
        if (auto* right = getChildByName("btnRight"))
            m_itemMap.addListener(*right, rt::MouseEvent::CLICK, this, &DressControllerPanel::__rightClick);
    }
}

void DressControllerPanel::unbindItems() {
    for (auto& elastic : m_itemElastic)
        elastic->dispose();
    m_itemElastic.clear();
    m_itemMap.removeAllListener();
}

void DressControllerPanel::turnPage(int step) {
    auto* page = pageClip();
    if (!page)
        return;
    unbindItems();
    const int pages = page->totalFrames();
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
    endDrag();
    rt::DisplayObjectContainer* container = parent();
    if (!container)
        return;
    m_drag = std::make_shared<DressItemHelp>();
    m_drag->setData(*container, container->getChildByName("pet"), *button, item->index, item->prefix,
                    "Item" + item->prefix.substr(1));
    m_drag->addEventListener(ParamEvent::PARAM_EVENT, this, &DressControllerPanel::__dragParam);
    m_drag->addEventListener(DressItemHelp::CHANGE, this, &DressControllerPanel::__dragChange);
    ISoundPlayer::play(MusicNameDefined::btn_click, 1);
}

void DressControllerPanel::__dragParam(ParamEvent& event) {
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
    std::weak_ptr<rt::EventDispatcher> self = weak_from_this();
    DisVisibleChangeHelp(shared(), false, std::make_shared<HandlerAction>([self] {
                             if (const auto panel = self.lock()) {
                                 rt::Event closed(CLOSE);
                                 panel->dispatchEvent(closed);
                             }
                         }));
}

void DressControllerPanel::endDrag() {
    if (const auto drag = std::exchange(m_drag, nullptr)) {
        drag->removeEventListener(ParamEvent::PARAM_EVENT, this, &DressControllerPanel::__dragParam);
        drag->removeEventListener(DressItemHelp::CHANGE, this, &DressControllerPanel::__dragChange);
        drag->dispose();
    }
}

void DressControllerPanel::dispose() {
    if (const auto close = m_btnClose.lock())
        close->removeEventListener(rt::MouseEvent::CLICK, this, &DressControllerPanel::__closeClick);
    m_closeElastic.dispose();
    unbindItems();
    m_selectMap.removeAllListener();
    for (auto& elastic : m_selectElastic)
        elastic->dispose();
    m_selectElastic.clear();
    endDrag();
}

} // namespace game
