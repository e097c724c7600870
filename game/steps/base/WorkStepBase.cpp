/*
 * Carries a step from start to exit: it finds the controls, runs the bar and the clock, keeps the
 * gold total and opens the way to the next step. Finished work ends in showNext, which m_revealed
 * limits to one run; the button's click then detaches, disposes and sends NEXT_GAME. The controls
 * may be null, so the helpers check them before use.
 */
#include "game/steps/base/WorkStepBase.h"

#include "game/webgame/DataVo.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/EffectType.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/ShareObjectManager.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "game/webgame/type/SaveType.h"
#include "game/webgame/utils/TextSetter.h"
#include "game/webgame/utils/TextUpUtis.h"
#include "game/webgame/utils/WholeNumber.h"
#include "runtime/core/Scheduler.h"
#include "runtime/io/StoreValue.h"

namespace game {

namespace {

constexpr const char* kGoldText = "txtGold";

/// The award sound once: nothing in the game would ever stop a repeating one.
constexpr int kGoldSoundRepeats = 1;

} // namespace

std::string WorkStepBase::savedGoldText() {
    const auto saved = ShareObjectManager::getInstance().getShareData(SaveType::SCROE);
    return saved ? saved->toText() : "0";
}

void WorkStepBase::findControls(rt::MovieClip& main) {
    // Has to come first, because findChild searches inside m_main.
    m_main = &main;
    m_pet = findChild<rt::MovieClip>("pet");
    m_nextBtn = findChild<rt::InteractiveObject>("btnNext");
    m_progressBar = findChild<ProgressBar>("progressBar");
}

void WorkStepBase::showPet() {
    if (m_pet)
        m_pet->gotoAndStop(DataVo::petNo);
}

void WorkStepBase::resetProgressBar() {
    if (!m_progressBar)
        return;
    m_progressBar->setVisible(false);
    m_progressBar->init();
}

void WorkStepBase::hideNextButton() {
    if (!m_nextBtn)
        return;
    m_nextBtn->setVisible(false);
    CursorManager::getInstance().addDynamic(m_nextBtn.get());
}

void WorkStepBase::showSavedGold() {
    if (auto* field = m_main ? m_main->getChildByName(kGoldText) : nullptr)
        TextSetter::setText(*field, savedGoldText());
}

void WorkStepBase::startClock() {
    m_startTime = rt::Scheduler::instance().now();
}

void WorkStepBase::releaseCursor() {
    CursorManager::getInstance().clearAllDynamic();
    CursorManager::getInstance().addHandsItem(nullptr);
}

void WorkStepBase::showProgessBar() {
    // Testing m_revealed too keeps a late progress event from bringing the bar back after showNext
    // has hidden it.
    if (m_revealed || m_isShowProgressBar || !m_progressBar)
        return;
    m_isShowProgressBar = true;
    // Steps call this before they add to the bar, so the first unit of work takes it from 0 to 1.
    m_progressBar->setValue(0);
    m_progressBar->show();
}

void WorkStepBase::finishWithGold() {
    // The time is set before getGold is read, so an award based on costTime sees this run. A start
    // at 5000 ms and an end at 17000 ms give 12. Call this once per step: m_revealed guards the
    // reveal, not the award.
    setCostTime(int(WholeNumber::fromNumber((rt::Scheduler::instance().now() - m_startTime) / 1000)));
    API::eventListener.send(GameType::EFFECT, EffectType::ADD_GOLD);
    setScroe(getGold());
    showNext();
}

void WorkStepBase::showNext() {
    if (m_revealed)
        return;
    m_revealed = true;
    m_costTime = int(WholeNumber::fromNumber((rt::Scheduler::instance().now() - m_startTime) / 1000));
    CursorManager::showSystemPointer();
    if (m_progressBar)
        m_progressBar->hide();
    if (m_nextBtn) {
        m_nextBtn->setVisible(true);
        if (auto* clip = m_nextBtn->asMovieClip())
            clip->gotoAndPlay(1);
    }
    ISoundPlayer::play(POP_SOUND, 1);
}

void WorkStepBase::setScroe(int value, GoldSound playSound) {
    auto& saves = ShareObjectManager::getInstance();
    // The saved total is read back as text and added in 64 bits: "1500" and an award of 500 store
    // 2000, and a first award counts from "0". It is stored as a double, which is exact for whole
    // numbers up to 2^53.
    const std::int64_t total = WholeNumber::fromText(savedGoldText()) + value;
    saves.setShareData(SaveType::SCROE, rt::io::StoreValue::fromNumber(double(total)));
    // Reads the total from the save again, so it must follow setShareData.
    showSavedGold();
    if (playSound == GoldSound::Play)
        ISoundPlayer::play(ADD_GOLD_SOUND, kGoldSoundRepeats);
    TextUpUtis::addText(value);
}

void WorkStepBase::__nextGameClick(rt::Event&) {
    // Detached before anything else, so a second click cannot ask for another step.
    detachNextClick();
    ISoundPlayer::play(POP_SOUND, 1);
    // Disposing comes before the send because releaseCursor clears the shared cursor manager; done
    // later, it would also wipe the targets that a following step had registered.
    dispose();
    API::eventListener.send(GameType::NEXT_GAME);
}

} // namespace game
