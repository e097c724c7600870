#pragma once

#include "game/webgame/handler/StepSequencer.h"
#include "game/webgame/interfaces/IMain.h"
#include "game/webgame/interfaces/IServiceHooks.h"
#include "runtime/core/MovieClip.h"

#include <functional>
#include <memory>

namespace game {

class AdMobAsV3;

/// The root clip: the step sequencer's owner, the start-up on frame 1, the timed preloader and
/// the advert hooks of the title and the finale.
class GameMain : public rt::MovieClip, public IMain, public IServiceHooks {
public:
    /// Names the local save store.
    static constexpr const char* gameTitle = "sudsworth";

    GameMain();
    ~GameMain() override;

    // IMain
    std::vector<StepFactory> stepList() override;
    void initEffectPlayer(rt::MovieClip& root) override;
    void insertTipBar(rt::MovieClip& root) override;
    void wireStartControls(rt::MovieClip& outMain) override;
    void btnLinkHandler(BusEvent* event) override;

    // IServiceHooks
    void titlePlay(std::function<void()> playNow) override;
    void finalePlayed() override;
    void showAds() override;

    /// The game-wide sound switch; does nothing on frame 1.
    void activateSound(bool on);

    std::shared_ptr<AdMobAsV3> adMob;
    bool preloaderActive = false;
    double totalFrameToLoad = 0;
    double frameLoaded = 0;
    double percentage = 0;
    double delaycount = 2;
    /// 1 once the cross-promotion client has been started.
    int initCrossbee = 0;

protected:
    void onConstructed() override;

private:
    void startUp();
    void progressing(rt::Event& event);
    void doLoadGame();
    void bannerScript(int frame);
    void __titleAdDone(rt::Event& event);
    void playGameEvt(rt::Event& event);

    std::shared_ptr<StepSequencer> m_sequencer;
    unsigned m_gateInterval = 0;
    std::function<void()> m_titlePlayNow;
};

} // namespace game
