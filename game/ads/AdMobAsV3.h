#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/native/AdExtension.h"
#include "runtime/native/ExtensionContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class MovieClip;
class Shape;
class Sprite;
class Stage;
class StatusEvent;
class Timer;
} // namespace rt

namespace game {

/// The game's one gateway to the advertising service: banners, interstitials and rewarded
/// videos through the platform's advertising extension, with the game's own policy on top:
/// at most `interstialShowedUpMax` interstitials a run, none within `ACTIVATE_TIME_DELAY` ms of
/// start-up or of the last return to the foreground, a loading screen of three seconds of
/// foreground time before one, a black scene laid over the game while it is up, the next one
/// preloaded after each close, and strips drawn behind the banner.
///
/// Every outcome is sent as an event named by one of the constants below, so callers can go on
/// whether an advert was shown or not. Callers ask `isSupported` before asking for adverts.
///
/// The extension answers between frames (`rt::ExtensionRegistry::deliverPending`); the wrapper
/// must be destroyed on the runtime thread.
class AdMobAsV3 : public rt::EventDispatcher {
public:
    // Events; each text equals its constant's name.
    static constexpr const char* DESTROY_BANNER = "DESTROY_BANNER";
    static constexpr const char* FAILED_LOAD = "FAILED_LOAD";
    static constexpr const char* SCREEN_DISMISSED = "SCREEN_DISMISSED";
    static constexpr const char* LEAVE_APPLICATION = "LEAVE_APPLICATION";
    static constexpr const char* TIMER_ENDED = "TIMER_ENDED";
    static constexpr const char* SCREEN_PRESENTED = "SCREEN_PRESENTED";
    static constexpr const char* REWARDED_OPENED = "REWARDED_OPENED";
    static constexpr const char* REWARDED_STARTED = "REWARDED_STARTED";
    static constexpr const char* REWARDED_REWARDED = "REWARDED_REWARDED";
    static constexpr const char* REWARDED_CLOSED = "REWARDED_CLOSED";

    /// Milliseconds after the last activation before an interstitial may show (strictly more).
    static constexpr int ACTIVATE_TIME_DELAY = 7000;
    /// The same for a rewarded video.
    static constexpr int ACTIVATE_TIME_DELAY_REWARD = 2000;
    /// Extra height, in device pixels, of the black strip behind the banner.
    static constexpr int SUB_BANNER_SPACE = 16;
    /// Height, in device pixels, of the coloured line next to the black strip.
    static constexpr int SUB_BANNER_LINE_SPACE = 8;
    static constexpr std::uint32_t SUB_BANNER_COLOR = 0x000000;
    static constexpr std::uint32_t SUB_BANNER_LINE_COLOR = 0xF4DE28;

    /// The id of the advertising extension in `rt::ExtensionRegistry` (operations in docs/ads.md).
    static constexpr const char* EXTENSION_ID = rt::ad_extension::ID;

    /// Interstitials shown in this run (never reset).
    static inline int interstialShowedUp = 0;
    /// No new interstitial is loaded once `interstialShowedUp` has reached this.
    static inline int interstialShowedUpMax = 8;

    enum class ChildDirected { No, Yes };
    /// With `On`, the service's published test units replace every unit id given.
    enum class TestAds { Off, On };
    /// With `On`, the next interstitial is loaded after each one is closed.
    enum class Preload { Off, On };
    /// Whether `showInterstitialAd` first shows the loading screen (`displayLoadMc`).
    enum class LoadingScreen { Without, With };
    /// How `loadInterstitialAd` loads: `AutoDisplay` (autoDisplay true) requests one and counts it;
    /// `Preload` (autoDisplay false, preload true) only requests one; `Wait` (both false) requests
    /// one if needed and waits for it with a timer, then shows it.
    enum class LoadMode { AutoDisplay, Preload, Wait };

    /// Sets up the adverts for the platform of this device (iOS when the manufacturer text
    /// contains "iOS", else Android). `stageWidth`, `stageHeight` and `childDirected` are accepted
    /// for the callers' sake and not used: the size comes from the stage.
    explicit AdMobAsV3(std::shared_ptr<rt::Stage> stage, std::string androidBannerId = "",
                       std::string androidInterstitialId = "", std::string iosBannerId = "",
                       std::string iosInterstitialId = "", double stageWidth = 700, double stageHeight = 500,
                       ChildDirected childDirected = ChildDirected::No, TestAds testMode = TestAds::Off,
                       Preload preload = Preload::On, std::string iosAppId = "",
                       std::string androidRewardedId = "", std::string iosRewardedId = "");
    ~AdMobAsV3() override;
    AdMobAsV3(const AdMobAsV3&) = delete;
    AdMobAsV3& operator=(const AdMobAsV3&) = delete;

    /// True when the advertising extension is supported on this device.
    bool isSupported() const { return m_supported; }
    /// True once any wrapper has been constructed in this run.
    static bool isInit() { return _isInit; }

    // Banner.
    /// Requests a banner and shows it at the top centre; the strips follow when it has loaded.
    void showAdTop();
    /// The same at the bottom centre.
    void showAdBottom();
    /// Removes the banner and its strips and sends DESTROY_BANNER.
    void destroyAd();
    /// Shows or hides the banner and its strips; logs when there is no banner view to change.
    void setVisibility(bool visibility);
    /// `setVisibility` with the opposite of the last visibility asked for.
    void toggleAdVisibility();
    /// Asks the banner view for a new banner.
    void refreshAd();

    // Interstitial.
    /// Loads an interstitial (see `LoadMode`); sends FAILED_LOAD when none can be loaded.
    void loadInterstitialAd(LoadMode mode = LoadMode::AutoDisplay, int maxDelaySecond = 0);
    /// Shows the pending interstitial, with `LoadingScreen::With` after three seconds of the
    /// loading picture `LoadingMc`. Destroys the banner first. The caller goes on at the first
    /// of SCREEN_DISMISSED or FAILED_LOAD.
    void showInterstitialAd(LoadingScreen displayLoadMc = LoadingScreen::Without);
    /// As `showInterstitialAd` with the loading picture `LoadingMc2`.
    void showInterstitialAd2(LoadingScreen displayLoadMc = LoadingScreen::Without);
    /// As `showInterstitialAd` with the loading picture `LoadingMc3`.
    void showInterstitialAd3(LoadingScreen displayLoadMc = LoadingScreen::Without);
    /// False while the application is away; else whether an interstitial is loaded (logged).
    bool isInterstitialReady();
    /// Sets whether the next interstitial is loaded after each close.
    void setPreloadInterstitial(Preload preload) { m_preload = preload; }

    // Timers.
    /// Destroys the banner after `ms` milliseconds (at once below one second), sending
    /// TIMER_ENDED when the delay runs out.
    void timerHandlerEndDestroyBannerStart(int ms = 0);

    // Rewarded video.
    /// Shows the loaded rewarded video, or sends FAILED_LOAD.
    void showRewardAd();
    /// Whether the last rewarded video paid out.
    bool didReceiveReward() const { return m_rewardReceived; }

    // Device.
    /// The screen diagonal in inches.
    double getScreenInche() const;
    /// Whether the device counts as a tablet.
    bool isTablet() const;

private:
    /// A timer the wrapper started; it counts its own repeats so a tick may extend them.
    struct AdTimer {
        std::shared_ptr<rt::Timer> timer;
        int repeatCount = 0; ///< 0: no limit
    };
    using MakeLoadingClip = std::function<std::shared_ptr<rt::MovieClip>()>;

    void log(const std::string& message) const;
    void send(const char* type);
    std::shared_ptr<rt::ExtensionContext> openContext(const char* type);
    void watch(const std::shared_ptr<rt::ExtensionContext>& context,
               void (AdMobAsV3::*handler)(const rt::StatusEvent&));
    bool interstitialLoaded() const;
    bool requestInterstitial();
    bool graceOver(int delayMs) const;
    void showBanner(const char* vertical, const char* logLine, const char* position);
    /// Shows or hides the banner view and its strips; false when there is no view to change.
    bool applyVisibility(bool visibility);
    void addStrips();
    void removeStrips();
    bool loadingOnStage() const;
    void showWithLoading(LoadingScreen displayLoadMc, const MakeLoadingClip& make);
    /// Shows the pending interstitial and counts it (FAILED_LOAD when the extension refuses).
    void presentInterstitial();
    void stopLoadingCount();
    void removeLoading();
    void closeLoading();
    void fadeOutTransition(double delaySeconds);
    std::shared_ptr<AdTimer> startTimer(double delayMs, int repeatCount, void (AdMobAsV3::*onTick)(AdTimer&),
                                        void (AdMobAsV3::*onComplete)(AdTimer&));
    void stopTimer(AdTimer& timer);

    // Extension notices.
    void __bannerStatus(const rt::StatusEvent& e);
    void __interstitialStatus(const rt::StatusEvent& e);
    void __rewardedStatus(const rt::StatusEvent& e);
    void __onBannerReceive();
    void __onInterstitialReceive();
    void __onInterstitialFailedReceive(const std::string& code);
    void __onInterstitialPresent();
    void __onInterstitialDismiss();
    void __onInterstitialLeaveApplication();
    void __onRewardReceived(const std::string& payload);
    void __onRewardDismiss();
    void __onRewardLeaveApplication();
    // Frames, timers and the application.
    void __showLoadingCallBack();
    void __onTimerInterstitial(AdTimer& timer);
    void __onTimerInterstitialComplete(AdTimer& timer);
    void __timerHandlerEndDestroyBanner(AdTimer& timer);
    void __onActivate();
    void __onDeactivate();
    void __onExiting();

    static inline bool _isInit = false;

    /// Weak: the stage owns the root that owns this wrapper.
    std::weak_ptr<rt::Stage> m_stage;
    std::shared_ptr<rt::Stage> stagePtr() const { return m_stage.lock(); }
    double m_stageWidth = 0;
    double m_stageHeight = 0;
    std::string m_bannerId;
    std::string m_interstitialId;
    std::string m_rewardedId;

    bool m_supported = false;
    bool m_interstitialSupported = false;
    bool m_rewardedSupported = false;
    std::shared_ptr<rt::ExtensionContext> m_admob;
    std::shared_ptr<rt::ExtensionContext> m_bannerView;
    std::shared_ptr<rt::ExtensionContext> m_interstitial;
    std::shared_ptr<rt::ExtensionContext> m_rewarded;

    bool showAds = true;
    bool deactivateMode = false;
    int timerLastActivate = 0;
    Preload m_preload = Preload::On;
    bool m_bannerVisible = true;
    bool m_bannerWatched = false;
    std::string m_bannerPosition;
    std::shared_ptr<rt::Shape> m_blackStrip;
    std::shared_ptr<rt::Shape> m_colorLine;

    std::shared_ptr<rt::MovieClip> m_loadingMc;
    rt::ListenerId m_loadingTick = 0;
    bool m_loadingErrorLogged = false;
    int m_framesCounted = 0;
    double m_progress = 0;
    std::shared_ptr<rt::Sprite> m_transitionRec;

    std::shared_ptr<AdTimer> m_timer;
    std::vector<std::shared_ptr<AdTimer>> m_timers;

    bool m_rewardReceived = false;
    std::vector<rt::ListenerId> m_applicationListeners;
    /// Tween callbacks check it: they may outlive the wrapper.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

} // namespace game
