/*
 * Runs the decoration screen, where the panel's choices fill the car's slots in DataVo::data and
 * stickers are placed, moved and changed by mouse. A press either works the tool, picks up a
 * placed sticker or remembers a panel sticker in curId and curName, and the release then places
 * the remembered one. Placed stickers are held both by the shared ItemConter container, for
 * display, and by obInfoArr, for choosing, so the two must change together. conterCurID is an
 * index into obInfoArr and has to be reset whenever entries are removed.
 */
#include "game/steps/GameStep11.h"

#include "game/webgame/DataVo.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/common/ParamEvent.h"
#include "game/webgame/commonLink/DecoratedCarClip.h"
#include "game/webgame/commonLink/DressControllerPanel.h"
#include "game/webgame/gameHelp/ButtonGroup.h"
#include "game/webgame/utils/WholeNumber.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Gives null both when the object is gone and when it is of another type, so callers need one
// test.
template <class T>
T* as(const std::weak_ptr<rt::EventDispatcher>& weak) {
    return dynamic_cast<T*>(weak.lock().get());
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

GameStep11::GameStep11() {
    DataVo::data["item1"] = DecoratedCarClip::ITEM1_START;
    DataVo::data["item3"] = 1;
    DataVo::data["item4"] = 1;
    // Slot 2 may have no entry yet. iniColor then stays empty, which tells the reset to erase the
    // slot rather than write a value.
    if (const auto it = DataVo::data.find("item2"); it != DataVo::data.end())
        iniColor = it->second;
}

void GameStep11::play(rt::MovieClip& main) {
    rt::Log::write("ini");
    m_main = &main;
    auto* pet = main.getChildByNameAs<rt::MovieClip>("pet");
    auto* tool = main.getChildByName("tool");
    auto* btnShow = ButtonGroup::asButton(main.getChildByName("btnShow"));
    auto* panel = main.getChildByNameAs<DressControllerPanel>("dressController");
    auto* btnReset = ButtonGroup::asButton(main.getChildByName("btnReset"));
    // The five controls are needed together: if one is absent the step stops here, before a
    // listener is added or a weak pointer is set.
    if (!pet || !tool || !btnShow || !panel || !btnReset) {
        rt::Log::write("[GameStep11] the decoration screen lacks \"pet\", \"tool\", \"btnShow\", "
                       "\"dressController\" or \"btnReset\"");
        return;
    }
    m_pet = pet->weak_from_this();
    m_tool = tool->weak_from_this();
    m_panel = panel->weak_from_this();
    // This listener is added before the panel is set up below, so a choice sent during that setup
    // would be handled too.
    m_eventMap.addListener(*panel, ParamEvent::PARAM_EVENT, this, &GameStep11::__paramHandler);
    pet->gotoAndStop(DataVo::petNo);
    if (auto* body = pet->getChildByNameAs<rt::MovieClip>("car"))
        body->gotoAndStop(DataVo::carColorIndex);
    m_eventMap.addListener(*btnShow, rt::MouseEvent::CLICK, this, &GameStep11::__showClick);
    m_eventMap.addListener(*btnReset, rt::MouseEvent::CLICK, this, &GameStep11::__resetClick);
    m_eventMap.addListener(main, rt::MouseEvent::MOUSE_DOWN, this, &GameStep11::__mouseDown);
    m_eventMap.addListener(*pet, rt::MouseEvent::MOUSE_UP, this, &GameStep11::__mouseUp);
    // Should one release reach both the car and the screen, the second call finds curId at −1 and
    // places nothing.
    m_eventMap.addListener(main, rt::MouseEvent::MOUSE_UP, this, &GameStep11::__mouseUp);
    panel->setSelectBtn();
    panel->showDressIndex(1);
    freshDressPet();
    showTool(false);
}

void GameStep11::__paramHandler(ParamEvent& event) {
    // The panel's slot names are turned into the keys of DataVo::data: "p4" becomes "item4". Only
    // the first "p" is replaced, and a name without one is used as it is.
    std::string slot = event.dataType();
    if (const auto p = slot.find('p'); p != std::string::npos)
        slot.replace(p, 1, "item");
    DataVo::data[slot] = event.data().toWholeNumber();
    // Choosing for slot 4 shows the tool, and choosing for another slot hides it.
    showTool(slot == "item4");
    freshDressPet();
}

void GameStep11::freshDressPet() {
    if (auto* pet = as<DecoratedCarClip>(m_pet))
        pet->showSlots(DataVo::data);
}

void GameStep11::showTool(bool visible) {
    if (auto* tool = as<rt::DisplayObject>(m_tool))
        tool->setVisible(visible);
}

void GameStep11::__mouseDown(rt::MouseEvent& event) {
    // The listener sits on the whole screen, so the pressed object is the event's target. What was
    // pressed is told from its name and, for panel stickers, its class name.
    rt::DisplayObject* target = event.targetObject();
    rt::MovieClip* clip = target ? target->asMovieClip() : nullptr;
    if (!clip)
        return;
    m_pressed = clip->weak_from_this();
    const std::string& name = clip->name();
    // Tool buttons act only while a sticker is chosen. Names such as "s_mc" hold no "p", so the
    // method ends at the next test and the choice is kept.
    if (contains(name, "_mc") && conterCurID != -1)
        toolAction(name);
    if (!contains(name, "p"))
        return;
    // placeSticker() gives placed stickers names such as "p7wupin", which tells them apart from
    // those in the panel. This test must come before the class name is read, or moving a placed
    // sticker could also place a new one.
    if (contains(name, "wupin")) {
        showTool(true);
        clip->startDrag(rt::DragAnchor::KeepOffset);
        const auto it = std::find_if(obInfoArr.begin(), obInfoArr.end(),
                                     [clip](const auto& sticker) { return sticker.get() == clip; });
        conterCurID = it == obInfoArr.end() ? -1 : int(it - obInfoArr.begin());
        return;
    }
    const std::string& className = clip->className();
    if (const auto item = className.find("ITEM"); item != std::string::npos) {
        // Takes one digit when the class name has five characters and up to two otherwise: "ITEM7"
        // gives 7 and "ITEM12" gives 12.
        const std::string number = className.substr(item + 4, className.size() == 5 ? 1 : 2);
        curId = WholeNumber::toInt(WholeNumber::fromText(number));
        curName = className;
    } else {
        // Pressing something else with a "p" in its name forgets the remembered sticker, so the
        // release places nothing.
        curId = -1;
        curName.clear();
        rt::Log::write("kong   ");
    }
}

void GameStep11::__mouseUp(rt::MouseEvent&) {
    if (auto* pressed = as<rt::Sprite>(m_pressed))
        pressed->stopDrag();
    m_pressed.reset();
    // The limit itself counts as the panel: a release at x 899 places the sticker, one at 900 does
    // not.
    if (curId != -1 && m_main && m_main->mouseX() < PLACE_LIMIT_X)
        placeSticker();
    curId = -1;
    curName.clear();
}

void GameStep11::placeSticker() {
    auto* runtime = rt::Runtime::current();
    auto sticker = runtime ? runtime->library().make<rt::MovieClip>(curName) : nullptr;
    if (!sticker) {
        rt::Log::write("[GameStep11] the library has no sticker \"" + curName + "\"");
        return;
    }
    // The "wupin" in the name is what __mouseDown() looks for when the sticker is pressed later.
    sticker->setName("p" + std::to_string(curId) + "wupin");
    sticker->setPosition(m_main->mouseX(), m_main->mouseY());
    ItemConter::getHander()->addChild(sticker);
    obInfoArr.push_back(sticker);
}

void GameStep11::toolAction(const std::string& name) {
    rt::Log::write("selectMc " + name);
    if (conterCurID < 0 || conterCurID >= int(obInfoArr.size()))
        return;
    // This is a copy of the shared pointer, so the sticker stays alive while it is taken out of
    // the container and the list.
    const auto sticker = obInfoArr[std::size_t(conterCurID)];
    // Size steps start from the absolute scale, so the limits also hold for a negative one. From
    // 1, "d_mc" gives 1.2 and "x_mc" gives 0.8.
    double s = std::abs(sticker->scaleX());
    if (name == "s_mc") {
        if (auto* parent = sticker->parent())
            parent->removeChild(sticker.get());
        obInfoArr.erase(obInfoArr.begin() + conterCurID);
        // Erasing moves later stickers down by one, so the old index would now point to another
        // sticker or past the end.
        conterCurID = -1;
        showTool(false);
    } else if (name == "x_mc") {
        s = std::max(s - perNum, MIN_SCALE);
        sticker->setScale(s);
    } else if (name == "d_mc") {
        s = std::min(s + perNum, MAX_SCALE);
        sticker->setScale(s);
    } else if (name == "z_mc") {
        sticker->setRotation(sticker->rotation() + jdNum);
    }
}

void GameStep11::__showClick(rt::MouseEvent&) {
    // Moving the container shifts all its stickers at once: one at (300, 200) inside it then
    // appears at (395, 188) in the container's parent. This comes before NEXT_GAME so that the
    // next screen finds them in place.
    ItemConter::getHander()->setPosition(SHOW_X, SHOW_Y);
    API::eventListener.send(GameType::NEXT_GAME);
}

void GameStep11::__resetClick(rt::MouseEvent&) {
    rt::Log::write("read");
    DataVo::data["item1"] = DecoratedCarClip::ITEM1_START;
    // Puts slot 2 back as the constructor found it, including having no entry at all.
    if (iniColor)
        DataVo::data["item2"] = *iniColor;
    else
        DataVo::data.erase("item2");
    DataVo::data["item3"] = 1;
    DataVo::data["item4"] = 1;
    ItemConter::getHander()->remove();
    obInfoArr.clear();
    conterCurID = -1;
    freshDressPet();
    if (auto* panel = as<DressControllerPanel>(m_panel))
        panel->refreshPanel();
}

void GameStep11::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    // Only this step's own list is emptied. The stickers stay in ItemConter, where the finale
    // still shows them.
    obInfoArr.clear();
    m_eventMap.removeAllListener();
    m_tool.reset();
}

} // namespace game
