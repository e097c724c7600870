/*
 * Drives the root timeline: frame 1 runs a timed progress bar, after which the clip plays on to
 * frame 2 and the step sequencer's screens. Frame scripts show or drop the top banner by frame
 * number. The title and finale hooks follow one pattern: without advert support the game goes on
 * at once, otherwise sound goes off, an interstitial is requested, and its dismissal or failure
 * brings the game back. The adMob object, made on the first start-up, is shared by these paths and
 * checked before use.
 */
#include "game/app/GameMain.h"

#include "game/ads/AdMobAsV3.h"
#include "game/crosspromo/CrossBee.h"
#include "game/minigame/TipBar.h"
#include "game/steps/GameStep1.h"
#include "game/steps/GameStep10.h"
#include "game/steps/GameStep11.h"
#include "game/steps/GameStep12.h"
#include "game/steps/GameStep2.h"
#include "game/steps/GameStep3.h"
#include "game/steps/GameStep4.h"
#include "game/steps/GameStep5.h"
#include "game/steps/GameStep6.h"
#include "game/steps/GameStep7.h"
#include "game/steps/GameStep8.h"
#include "game/steps/GameStep9.h"
#include "game/steps/HomeGameStep.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/EffectManager.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/MusicController.h"
#include "game/webgame/common/ShareObjectManager.h"
#include "game/webgame/component/VolumeSlider.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "game/webgame/utils/TextSetter.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Storage.h"
#include "runtime/settings/SettingKeys.h"
#include "runtime/settings/Settings.h"
#include "runtime/text/TextField.h"

#include <cmath>

namespace game {

namespace {

// Matches the 14 slots of stepList, one for each root frame.
constexpr int kRootFrames = 14;

template <class Step>
StepFactory stepOf() {
    // The step is made when the factory is called, not while the list is built.
    return [] {
        return std::make_shared<Step>();
    };
}

} // namespace

GameMain::GameMain() {
    // The game writes its texts through TextSetter; here they reach the runtime's text fields.
    TextSetter::install([](rt::DisplayObject& field, const std::string& text) {
        auto* textField = dynamic_cast<rt::TextField*>(&field);
        if (textField)
            textField->setText(text);
        // False reports that the object is no text field and the text was not written.
        return textField != nullptr;
    });
}
GameMain::~GameMain() {
    if (m_gateInterval)
        rt::clearInterval(m_gateInterval);
}

void GameMain::onConstructed() {
    ISoundPlayer::install(MusicController::getInstance().shared_from_this());
    ShareObjectManager::getInstance().GAME_NAME = gameTitle;
    ShareObjectManager::getInstance().useStores(rt::io::Storage::instance().sharedStores());
    // The root's own frame scripts: the start-up on frame 1, the banner on the others.
    addFrameScript(0, [this] { startUp(); });
    // Script indexes start at 0 and frames at 1, hence frame - 1. The bound copes with a root that
    // has fewer than 14 frames.
    for (int frame = 2; frame <= std::min(kRootFrames, totalFrames()); ++frame)
        addFrameScript(frame - 1, [this, frame] { bannerScript(frame); });
    m_sequencer = std::make_shared<StepSequencer>(*this, *this);
    m_sequencer->readyStart();
}

std::vector<StepFactory> GameMain::stepList() {
    // Index k shows on root frame k + 1; the work screens join as they are built.
    std::vector<StepFactory> steps(14);
    // Slot 0 stays empty because frame 1 belongs to the preloader.
    steps[1] = stepOf<HomeGameStep>();
    steps[2] = stepOf<GameStep1>();
    steps[3] = stepOf<GameStep2>();
    steps[4] = stepOf<GameStep3>();
    steps[5] = stepOf<GameStep4>();
    steps[6] = stepOf<GameStep5>();
    steps[7] = stepOf<GameStep6>();
    steps[8] = stepOf<GameStep7>();
    steps[9] = stepOf<GameStep8>();
    steps[10] = stepOf<GameStep9>();
    steps[11] = stepOf<GameStep10>();
    steps[12] = stepOf<GameStep11>();
    steps[13] = stepOf<GameStep12>();
    return steps;
}

void GameMain::initEffectPlayer(rt::MovieClip& root) {
    EffectManager::init(root);
}
void GameMain::insertTipBar(rt::MovieClip& root) {
    const auto tip = TipBar::getHander()->init(nullptr);
    // Goes just under the topmost child: with 5 children the bar gets index 4 and the old top
    // moves to 5. An empty root gives index 0 through the max.
    root.addChildAt(tip, std::max(0, root.numChildren() - 1));
}
void GameMain::wireStartControls(rt::MovieClip& outMain) {
    VolumeSlider::wire(outMain);
}

void GameMain::btnLinkHandler(BusEvent*) {
    rt::Log::write("more games");
    if (adMob)
        adMob->setVisibility(false);
    crosspromo::CrossBee::showMoreGamesApp(*this);
}

// Runs as the script of frame 1 and copes with being run again: the advert object and the
// cross-promotion client are set up once, while the counters and the bar start over.
void GameMain::startUp() {
    const rt::Settings& settings = rt::Settings::global();
    if (!adMob) {
        rt::Stage* s = stage();
        adMob =
            std::make_shared<AdMobAsV3>(s ? std::static_pointer_cast<rt::Stage>(s->shared()) : nullptr,
                                        settings.getString(rt::setting::kAdsAndroidBannerUnitId, ""),
                                        settings.getString(rt::setting::kAdsAndroidInterstitialUnitId, ""),
                                        "", "", s ? s->stageWidth() : 1280, s ? s->stageHeight() : 768,
                                        AdMobAsV3::ChildDirected::No, AdMobAsV3::TestAds::Off);
    } else if (adMob->isSupported()) {
        adMob->destroyAd();
    }
    if (initCrossbee == 0) {
        initCrossbee = 1;
        crosspromo::CrossBee::init(settings.getString(rt::setting::kCrossPromotionGameKey, ""));
    }
    // Holds frame 1 until doLoadGame calls play.
    stop();
    if (rt::Stage* s = stage()) {
        s->setAlign("TL");
        s->setScaleMode(rt::StageScaleMode::ExactFit);
        s->setDisplayState(rt::StageDisplayState::FullScreenInteractive);
    }
    totalFrameToLoad = frameLoaded = percentage = 0;
    // Seconds the bar takes to fill, since progressing multiplies it by the frame rate.
    delaycount = 2;
    if (auto* text = getChildByName("Loader_txt"))
        TextSetter::setText(*text, "");
    if (auto* loadbar = getChildByNameAs<rt::DisplayObjectContainer>("loadbar")) {
        if (auto* bar = loadbar->getChildByName("bar"))
            bar->setScaleX(0);
    }
    addEventListener(rt::Event::ENTER_FRAME, this, &GameMain::progressing);
    preloaderActive = true;
}

void GameMain::progressing(rt::Event&) {
    try {
        const rt::Stage* s = stage();
        // At 24 frames a second the total is 48 ticks, so tick 12 shows 25% and tick 48 reaches
        // 100%.
        totalFrameToLoad = (s ? s->frameRate() : 24) * delaycount;
        frameLoaded += 1;
        percentage = frameLoaded / totalFrameToLoad;
        const int whole = int(std::floor(percentage * 100));
        if (auto* text = getChildByName("Loader_txt"))
            TextSetter::setText(*text, std::to_string(whole) + "%");
        if (auto* loadbar = getChildByNameAs<rt::DisplayObjectContainer>("loadbar")) {
            if (auto* bar = loadbar->getChildByName("bar"))
                bar->setScaleX(percentage);
        }
        if (whole >= 100) {
            // Stopping the ticks first means that only one interval is started. The interval then
            // tries doLoadGame each second, so the full bar stays up for about a second at least.
            removeEventListener(rt::Event::ENTER_FRAME, this, &GameMain::progressing);
            // Held weakly, so a pending interval does not keep the root alive.
            std::weak_ptr<rt::EventDispatcher> self = weak_from_this();
            m_gateInterval = rt::setInterval(
                [self] {
                    if (auto root = std::static_pointer_cast<GameMain>(self.lock()))
                        root->doLoadGame();
                },
                1000);
        }
    } catch (...) {
        // A failing tick is skipped; the next frame tries again.
    }
}

void GameMain::doLoadGame() {
    // The leave overlay's resume panel joins this gate when it is built.
    const bool backgroundMode = !rt::Application::instance().isActive();
    // The interval is left running, so a game in the background is tried again a second later.
    if (backgroundMode)
        return;
    preloaderActive = false;
    rt::clearInterval(m_gateInterval);
    m_gateInterval = 0;
    play();
}

void GameMain::bannerScript(int frame) {
    // Comes before the advert check, so the root halts on frame 2 with or without adverts.
    if (frame == 2)
        stop();
    if (!adMob || !adMob->isSupported())
        return;
    // Frames 12 and 13 carry the slots of GameStep10 and GameStep11. Frames 4 to 10 match neither
    // branch and leave the banner as it was.
    if (frame == 12 || frame == 13)
        adMob->showAdTop();
    else if (frame == 2 || frame == 3 || frame == 11 || frame == 14)
        adMob->destroyAd();
}

void GameMain::activateSound(bool on) {
    if (currentFrame() == 1)
        return;
    MusicController::getInstance().muteSound(on ? 1 : 0);
}

void GameMain::titlePlay(std::function<void()> playNow) {
    if (!adMob || !adMob->isSupported()) {
        playNow();
        return;
    }
    activateSound(false);
    preloaderActive = true;
    // Kept until the advert ends; set before the request, so an answer that comes at once finds
    // it.
    m_titlePlayNow = std::move(playNow);
    adMob->addEventListener(AdMobAsV3::SCREEN_DISMISSED, this, &GameMain::__titleAdDone);
    adMob->addEventListener(AdMobAsV3::FAILED_LOAD, this, &GameMain::__titleAdDone);
    adMob->showInterstitialAd(AdMobAsV3::LoadingScreen::With);
}

void GameMain::__titleAdDone(rt::Event&) {
    // Dismissal and failure both lead here. Once the first has removed the listeners, the sound
    // and the flag are left alone.
    if (adMob && adMob->hasEventListener(AdMobAsV3::SCREEN_DISMISSED)) {
        preloaderActive = false;
        adMob->removeEventListener(AdMobAsV3::SCREEN_DISMISSED, this, &GameMain::__titleAdDone);
        adMob->removeEventListener(AdMobAsV3::FAILED_LOAD, this, &GameMain::__titleAdDone);
        activateSound(true);
    }
    // The callback is taken out before it runs, so a second event finds it empty and playNow can
    // itself call titlePlay again.
    if (auto playNow = std::exchange(m_titlePlayNow, nullptr))
        playNow();
}

void GameMain::finalePlayed() {
    if (!adMob || !adMob->isSupported())
        return;
    rt::Log::write("showing chartboost");
    adMob->setVisibility(false);
    adMob->destroyAd();
}

void GameMain::showAds() {
    if (!adMob || !adMob->isSupported()) {
        // Without adverts nothing would trigger playGameEvt, so the next game is announced here.
        API::eventListener.send(GameType::NEXT_GAME);
        return;
    }
    // Listeners go on before the request, so an early failure is heard too.
    adMob->addEventListener(AdMobAsV3::SCREEN_DISMISSED, this, &GameMain::playGameEvt);
    adMob->addEventListener(AdMobAsV3::FAILED_LOAD, this, &GameMain::playGameEvt);
    activateSound(false);
    preloaderActive = true;
    adMob->showInterstitialAd(AdMobAsV3::LoadingScreen::With);
}

void GameMain::playGameEvt(rt::Event&) {
    if (adMob && adMob->isSupported() && adMob->hasEventListener(AdMobAsV3::SCREEN_DISMISSED)) {
        adMob->removeEventListener(AdMobAsV3::SCREEN_DISMISSED, this, &GameMain::playGameEvt);
        adMob->removeEventListener(AdMobAsV3::FAILED_LOAD, this, &GameMain::playGameEvt);
        activateSound(true);
        preloaderActive = false;
    }
    // Sent whether the advert was dismissed or failed to load, so that the game goes on in both
    // cases.
    API::eventListener.send(GameType::NEXT_GAME);
}

} // namespace game
