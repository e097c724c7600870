/*
 * Shows the finished car with its stickers and handles replay, saving a picture and more games.
 * play() dresses the car from DataVo and makes the shared sticker container ignore the pointer,
 * which dispose() must undo because the container is used outside this step. Saving hides the
 * controls, draws the stage to a bitmap, shows the controls again and offers the JPEG to the
 * platform's file saver.
 */
#include "game/steps/GameStep12.h"

#include "game/steps/base/WorkStepBase.h"
#include "game/webgame/DataVo.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/commonLink/BtnMoreGame.h"
#include "game/webgame/commonLink/DecoratedCarClip.h"
#include "game/webgame/interfaces/IServiceHooks.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "game/webgame/utils/JPGEncoder.h"
#include "game/webgame/utils/TextSetter.h"
#include "runtime/core/Log.h"
#include "runtime/core/Stage.h"
#include "runtime/native/FileSaver.h"
#include "runtime/render/cairo/StageToBitmap.h"

namespace game {

namespace {

// A control that is absent gives an empty pointer, so play() and dispose() both skip its listener.
std::weak_ptr<rt::DisplayObject> button(rt::MovieClip& main, const char* name) {
    auto* b = main.getChildByNameAs<rt::Sprite>(name);
    if (!b)
        return {};
    b->setButtonMode(true);
    b->setMouseChildren(false);
    return b->shared();
}

} // namespace

void GameStep12::play(rt::MovieClip& main) {
    m_main = &main;
    if (auto* pet = main.getChildByNameAs<rt::MovieClip>("pet")) {
        // The model's frame is set before dress(), so the colour and items are put on the chosen
        // model.
        pet->gotoAndStop(DataVo::petNo);
        // The car as the child painted and decorated it.
        if (auto* decorated = dynamic_cast<DecoratedCarClip*>(pet))
            decorated->dress(DataVo::carColorIndex, DataVo::data);
    }
    // The stickers stay on show above everything, but taps go through them to the buttons.
    setStickersTakePointer(false);
    m_btnReplay = button(main, "btnReplay");
    m_btnPrint = button(main, "btnPrint");
    m_btnMoreGame = button(main, "btnMoreGame");
    // The logo gets only the button look here; the returned pointer is dropped and no click
    // listener is added.
    button(main, "logobtn");
    if (auto b = m_btnReplay.lock())
        b->addEventListener(rt::MouseEvent::CLICK, this, &GameStep12::__replayClick);
    if (auto b = m_btnPrint.lock())
        b->addEventListener(rt::MouseEvent::CLICK, this, &GameStep12::__printClick);
    if (auto b = m_btnMoreGame.lock())
        b->addEventListener(rt::MouseEvent::CLICK, this, &GameStep12::__moreGameClick);
    if (auto* gold = main.getChildByName("txtGold"))
        TextSetter::setText(*gold, WorkStepBase::savedGoldText());
    // The hook is optional: a screen that does not implement IServiceHooks is simply not told.
    if (auto* hooks = dynamic_cast<IServiceHooks*>(&main))
        hooks->finalePlayed();
}

void GameStep12::__replayClick(rt::MouseEvent&) {
    // The stickers live in the shared container and not in this screen, so they would carry over
    // into the next round if they were not removed here.
    ItemConter::getHander()->remove();
    API::eventListener.send(GameType::NEXT_GAME, BusData(1), "stay");
    ISoundPlayer::play("pop", 1);
}

void GameStep12::__printClick(rt::MouseEvent&) {
    ISoundPlayer::play("camera", 1);
    rt::Stage* stage = m_main ? m_main->stage() : nullptr;
    if (!stage)
        return;
    // Records only the controls that were visible, so one that was already hidden is not brought
    // up after the picture.
    std::vector<rt::DisplayObject*> hidden;
    for (const char* name : HIDE_LIST) {
        if (auto* control = m_main->getChildByName(name); control && control->visible()) {
            control->setVisible(false);
            hidden.push_back(control);
        }
    }
    // Must run between hiding and showing the controls, or they would appear in the saved picture.
    // No return lies between the two loops, so the controls do come back.
    std::shared_ptr<rt::BitmapData> picture = rt::render::stageToBitmap(*stage);
    for (auto* control : hidden)
        control->setVisible(true);
    const auto bytes = JPGEncoder(100).encode(*picture);
    // The encoded bytes no longer need the bitmap, so its memory can go before the save is
    // offered.
    picture.reset();
    // An empty result means there is nothing to save, and no dialogue is opened.
    if (bytes.empty())
        return;
    if (auto saver = rt::FileSaver::current())
        saver->offer(bytes, PICTURE_NAME);
    else
        rt::Log::write("[GameStep12] this platform has no save dialogue; the picture is not saved");
}

void GameStep12::__moreGameClick(rt::MouseEvent& event) {
    // Without this test, one press on such a control would send MORE_GAME twice.
    if (dynamic_cast<BtnMoreGame*>(event.currentTargetObject()))
        return; // the control sent the event itself
    API::eventListener.send(GameType::MORE_GAME);
    ISoundPlayer::play("pop", 1);
}

void GameStep12::setStickersTakePointer(bool take) {
    // Both flags are needed: the first covers the container itself, the second the stickers inside
    // it.
    const auto stickers = ItemConter::getHander();
    stickers->setMouseEnabled(take);
    stickers->setMouseChildren(take);
}

void GameStep12::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    // Undoes what play() set; otherwise stickers placed in a later round could not be pressed.
    setStickersTakePointer(true);
    if (auto b = m_btnReplay.lock())
        b->removeEventListener(rt::MouseEvent::CLICK, this, &GameStep12::__replayClick);
    if (auto b = m_btnPrint.lock())
        b->removeEventListener(rt::MouseEvent::CLICK, this, &GameStep12::__printClick);
    if (auto b = m_btnMoreGame.lock())
        b->removeEventListener(rt::MouseEvent::CLICK, this, &GameStep12::__moreGameClick);
}

} // namespace game
