/*
 * Drives banner, interstitial and rewarded adverts through contexts of the native advertising
 * extension, and keeps the strips, loading screen and black cover that go with them on the stage.
 * Requests go out by operation name, and a missing or disposed context simply counts as a failure.
 * Answers come back later as status notices, which watch() routes to a handler for that kind of
 * advert; the handlers log them and dispatch this class's own events. The show methods and
 * loadInterstitialAd do nothing while showAds is false, as it is after a deactivation. An
 * interstitial is loaded first and shown later, with a timer or the loading screen bridging the
 * wait.
 */
#include "game/ads/AdMobAsV3.h"

#include "game/ads/AdSettings.h"
#include "game/ads/DeviceCapabilities.h"
#include "game/ads/LoadingMc.h"
#include "game/ads/LoadingMc2.h"
#include "game/ads/LoadingMc3.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Timer.h"
#include "runtime/core/Tweens.h"
#include "runtime/native/AdExtension.h"
#include "runtime/native/ExtensionRegistry.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {

using namespace rt::ad_extension;

// Context types, operations and notice codes of the advertising extension (docs/ads.md).
constexpr const char* SMART_BANNER = "SMART_BANNER";

/// Seconds of foreground time the loading screen stays up before an interstitial.
constexpr double LOADING_SECONDS = 3;

// A value of another type counts as false, so an operation that answers with a number or a text is
// taken as failed.
bool isTrue(const rt::ExtensionValue& v) {
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

// Another type, a NaN or an infinity becomes 0, which keeps such values out of the banner layout.
double numberOf(const rt::ExtensionValue& v) {
    const double* d = std::get_if<double>(&v);
    return d && std::isfinite(*d) ? *d : 0;
}

/// An operation of a context; false when there is no context or the operation failed.
bool callOk(const std::shared_ptr<rt::ExtensionContext>& context, std::string_view operation,
            const std::vector<rt::ExtensionValue>& args = {}) {
    return context && !context->disposed() && isTrue(context->call(operation, args));
}

double callNumber(const std::shared_ptr<rt::ExtensionContext>& context, std::string_view operation) {
    if (!context || context->disposed())
        return 0;
    return numberOf(context->call(operation, {}));
}

/// A number as the log shows it: whole numbers without a fraction.
std::string numberText(double v) {
    // Below 1e15 a whole double is exact and fits a long long, so the cast loses nothing: 320.0
    // gives "320", while 50.5 falls through and gives "50.5".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

/// The names of the strips behind the banner on the stage.
constexpr const char* BLACK_STRIP_NAME = "bannerStrip";
constexpr const char* LINE_NAME = "bannerLine";

std::shared_ptr<rt::Shape> makeStrip(const char* name) {
    auto strip = std::make_shared<rt::Shape>();
    strip->setName(name);
    return strip;
}

// Does nothing for null or for an object without a parent, so cleanup code can call it without
// checking first.
void removeFromParent(const std::shared_ptr<rt::DisplayObject>& object) {
    if (object && object->parent())
        object->parent()->removeChild(object.get());
}

} // namespace

// Chooses the ad unit ids, opens the contexts and starts the first loads. Without support it
// returns early: the contexts stay null, so later operations fail in callOk, and no application
// listeners are added. The stage size is read here from the stage itself, not from the two size
// arguments, and is used later for the strips, the cover and the loading clip.
AdMobAsV3::AdMobAsV3(std::shared_ptr<rt::Stage> stage, std::string androidBannerId,
                     std::string androidInterstitialId, std::string iosBannerId,
                     std::string iosInterstitialId, double /*stageWidth*/, double /*stageHeight*/,
                     ChildDirected /*childDirected*/, TestAds testMode, Preload preload, std::string iosAppId,
                     std::string androidRewardedId, std::string iosRewardedId)
    : m_stage(std::move(stage)), m_blackStrip(makeStrip(BLACK_STRIP_NAME)),
      m_colorLine(makeStrip(LINE_NAME)) {
    if (stagePtr()) {
        m_stageWidth = stagePtr()->stageWidth();
        m_stageHeight = stagePtr()->stageHeight();
    }
    _isInit = true;

    // A manufacturer text containing "iOS" selects the iOS ids; everything else is treated as
    // Android.
    const bool ios = rt::Application::instance().device().manufacturer.find("iOS") != std::string::npos;
    // Test mode takes its ids from AdSettings and ignores the ones passed in.
    if (testMode == TestAds::On) {
        const AdUnitIds& test = ios ? AdSettings::active().iosTest : AdSettings::active().androidTest;
        m_bannerId = test.banner;
        m_interstitialId = test.interstitial;
        m_rewardedId = test.rewarded;
    } else if (ios) {
        m_bannerId = std::move(iosBannerId);
        m_interstitialId = std::move(iosInterstitialId);
        m_rewardedId = std::move(iosRewardedId);
    } else {
        m_bannerId = std::move(androidBannerId);
        m_interstitialId = std::move(androidInterstitialId);
        m_rewardedId = std::move(androidRewardedId);
    }

    m_preload = preload;
    m_bannerVisible = true;
    if (rt::ExtensionRegistry::instance().isSupported(EXTENSION_ID))
        m_admob = openContext(CONTEXT_ADMOB);
    m_supported = callOk(m_admob, "isSupported");
    if (!m_supported) {
        log("AdMob is not supported on this platform.");
        if (m_admob)
            m_admob->dispose();
        m_admob.reset();
        return;
    }

    log("Init AdMob...");
    callOk(m_admob, "initPlatform", {iosAppId});

    m_interstitialSupported = callOk(m_admob, "isInterstitialSupported");
    if (m_interstitialSupported) {
        m_interstitial = openContext(CONTEXT_INTERSTITIAL);
        if (m_interstitial) {
            callOk(m_interstitial, "create", {m_interstitialId});
            // Watching starts before the preload below, so that the answer to that load is heard.
            watch(m_interstitial, &AdMobAsV3::__interstitialStatus);
        }
        if (m_preload == Preload::On) {
            log("preloading interstitial");
            loadInterstitialAd(LoadMode::Preload);
        }
    }

    m_rewardedSupported = callOk(m_admob, "isRewardedSupported");
    // Without an id no context is opened, and showRewardAd then ends in FAILED_LOAD because callOk
    // fails on null.
    if (!m_rewardedId.empty() && m_rewardedSupported) {
        m_rewarded = openContext(CONTEXT_REWARDED);
        if (m_rewarded) {
            callOk(m_rewarded, "create", {m_rewardedId});
            watch(m_rewarded, &AdMobAsV3::__rewardedStatus);
            callOk(m_rewarded, "load", {m_rewardedId});
        }
    }

    if (!m_bannerId.empty()) {
        m_bannerView = openContext(CONTEXT_BANNER);
        if (m_bannerView) {
            callOk(m_bannerView, "create", {m_bannerId, std::string(SMART_BANNER)});
            watch(m_bannerView, &AdMobAsV3::__bannerStatus);
        }
    }

    auto& app = rt::Application::instance();
    // The ids are kept because the listeners capture `this`, and the destructor must remove them
    // from the application object, which outlives this one.
    m_applicationListeners.push_back(
        app.addEventListener(rt::Event::DEACTIVATE, [this](rt::Event&) { __onDeactivate(); }));
    m_applicationListeners.push_back(
        app.addEventListener(rt::Event::EXITING, [this](rt::Event&) { __onExiting(); }));
    m_applicationListeners.push_back(
        app.addEventListener(rt::Event::ACTIVATE, [this](rt::Event&) { __onActivate(); }));
}

// Takes back what could still call into this object: the application and context listeners capture
// `this`, running timers do as well, and removeLoading() ends the frame count and the fade of the
// loading clip.
AdMobAsV3::~AdMobAsV3() {
    for (const rt::ListenerId id : m_applicationListeners)
        rt::Application::instance().removeEventListener(id);
    for (auto* context : {&m_admob, &m_bannerView, &m_interstitial, &m_rewarded}) {
        if (*context) {
            (*context)->removeAllEventListeners();
            (*context)->dispose();
        }
    }
    for (auto& timer : m_timers)
        timer->timer->stop();
    // Nothing of a wrapper that is gone may stay over the game.
    removeLoading();
    removeStrips();
    if (m_transitionRec) {
        rt::Tweens::instance().killTweensOf(m_transitionRec.get());
        removeFromParent(m_transitionRec);
    }
}

void AdMobAsV3::log(const std::string& message) const {
    rt::Log::write("[AdMob] " + message);
}

void AdMobAsV3::send(const char* type) {
    rt::Event e(type);
    dispatchEvent(e);
}

std::shared_ptr<rt::ExtensionContext> AdMobAsV3::openContext(const char* type) {
    return rt::ExtensionRegistry::instance().createExtensionContext(EXTENSION_ID, type);
}

// The context must not be null; the constructor tests it first. The listener captures `this`,
// which holds because the destructor removes the listeners before it disposes of the context.
void AdMobAsV3::watch(const std::shared_ptr<rt::ExtensionContext>& context,
                      void (AdMobAsV3::*handler)(const rt::StatusEvent&)) {
    context->addEventListener(rt::StatusEvent::STATUS, [this, handler](rt::Event& e) {
        if (const auto* status = dynamic_cast<const rt::StatusEvent*>(&e))
            (this->*handler)(*status);
    });
}

bool AdMobAsV3::interstitialLoaded() const {
    return callOk(m_interstitial, "isLoaded");
}

bool AdMobAsV3::requestInterstitial() {
    return callOk(m_interstitial, "load");
}

// True once strictly more than the delay has passed since the last activation. With an activation
// at 10000 and a delay of 2000, 12000 is still too early and 12001 is enough.
bool AdMobAsV3::graceOver(int delayMs) const {
    return rt::getTimer() - timerLastActivate > delayMs;
}

double AdMobAsV3::getScreenInche() const {
    return DeviceCapabilities::screenInches();
}

bool AdMobAsV3::isTablet() const {
    return DeviceCapabilities::isTablet();
}

// ---------------------------------------------------------------------------------------- banner

void AdMobAsV3::showAdTop() {
    showBanner("top", "->display ad top...", "top");
}

void AdMobAsV3::showAdBottom() {
    showBanner("bottom", "->display ad bottom center...", "bottom");
}

void AdMobAsV3::showBanner(const char* vertical, const char* logLine, const char* position) {
    if (!showAds)
        return;
    if (m_bannerId.empty()) {
        log("[WARNING] no banner Id set in constructor!");
        return;
    }
    callOk(m_bannerView, "load");
    // Until a banner has been asked for here, __bannerStatus drops the notices of the banner
    // context.
    m_bannerWatched = true;
    callOk(m_bannerView, "align", {std::string("center"), std::string(vertical)});
    log(logLine);
    // Kept for __onBannerReceive, which lays out the strips once the size is known and treats
    // everything but "top" as the bottom.
    m_bannerPosition = position;
    // Showing the view is asking for a visible banner: its strips follow it once it has loaded.
    m_bannerVisible = true;
    callOk(m_bannerView, "show");
}

void AdMobAsV3::addStrips() {
    if (!stagePtr())
        return;
    stagePtr()->addChild(m_blackStrip);
    stagePtr()->addChild(m_colorLine);
}

void AdMobAsV3::removeStrips() {
    removeFromParent(m_blackStrip);
    removeFromParent(m_colorLine);
}

void AdMobAsV3::setVisibility(bool visibility) {
    applyVisibility(visibility);
}

// applyVisibility stores the new value even when the call fails, so a failed toggle puts the old
// one back and the next toggle tries the same change again. setVisibility leaves the requested
// value standing.
void AdMobAsV3::toggleAdVisibility() {
    const bool visibility = !m_bannerVisible;
    if (!applyVisibility(visibility))
        m_bannerVisible = !visibility;
}

// Returns whether the extension accepted the change. The strips go up before the call and come
// down again if it fails, so no strips remain without a banner behind the request.
bool AdMobAsV3::applyVisibility(bool visibility) {
    log("Toggle visibility.");
    if (visibility)
        addStrips();
    else
        removeStrips();
    m_bannerVisible = visibility;
    if (callOk(m_bannerView, visibility ? "show" : "hide"))
        return true;
    log("cant change visibility - do you have an ad loaded?");
    removeStrips();
    return false;
}

void AdMobAsV3::refreshAd() {
    log("Refreshing banner ad.");
    callOk(m_bannerView, "load");
}

// Asks the extension to drop the banner but does not dispose of the context, which showBanner uses
// again. The interstitial path calls this too, so listeners get DESTROY_BANNER even if no banner
// was up.
void AdMobAsV3::destroyAd() {
    log("Destroying ad.**");
    callOk(m_bannerView, "destroy");
    m_bannerPosition.clear();
    removeStrips();
    // The strips belong to the banner that is gone; a later `setVisibility(true)` shows nothing stale.
    m_blackStrip->graphics().clear();
    m_colorLine->graphics().clear();
    send(DESTROY_BANNER);
    log("->ad destroyed");
}

// Of these notices just a load changes the strips, and just leaving the application is passed on
// as an event; the others end in the log.
void AdMobAsV3::__bannerStatus(const rt::StatusEvent& e) {
    if (!m_bannerWatched)
        return;
    const std::string& code = e.code();
    if (code == LOADED) {
        __onBannerReceive();
    } else if (code == FAILED_TO_LOAD) {
        log("Error receiving banner ad, error code: " + e.level());
    } else if (code == OPENED) {
        log("Banner Opened");
    } else if (code == CLOSED) {
        log("Banner Closed.");
    } else if (code == LEFT_APPLICATION) {
        log("Banner Leave Application.");
        send(LEAVE_APPLICATION);
        callOk(m_bannerView, "hide");
    }
}

void AdMobAsV3::__onBannerReceive() {
    log("Banner Received");
    const double widthPx = callNumber(m_bannerView, "width");
    const double heightPx = callNumber(m_bannerView, "height");
    log("Banner Dimensions: " + numberText(widthPx) + " x " + numberText(heightPx));

    // The old strips must leave the stage before the pointers are replaced, or nothing here could
    // reach them any more to remove them.
    removeStrips();
    m_blackStrip = makeStrip(BLACK_STRIP_NAME);
    m_colorLine = makeStrip(LINE_NAME);
    // An unknown screen height falls back to the stage height, which makes the scale below 1.
    double screenPx = callNumber(m_admob, "screenHeightPixels");
    if (screenPx <= 0)
        screenPx = m_stageHeight;
    // Turns device pixels into stage units. With a stage 640 high on a screen of 1280 pixels m is
    // 0.5, so a banner of 100 pixels covers 50 units, and the strip adds half of SUB_BANNER_SPACE.
    // The test avoids a division by zero when the stage height is 0 as well.
    const double m = screenPx > 0 ? m_stageHeight / screenPx : 1;
    const double h = heightPx * m;
    const double t = h + SUB_BANNER_SPACE * m;
    const double l = SUB_BANNER_LINE_SPACE * m;
    const bool top = m_bannerPosition == "top";
    // At the top the strip starts at 0 and the line lies right below it; at the bottom the strip
    // ends at the stage edge and the line lies right above it.
    const double stripY = top ? 0 : m_stageHeight - t;
    const double lineY = top ? t : m_stageHeight - t - l;

    auto& strip = m_blackStrip->graphics();
    strip.beginFill(SUB_BANNER_COLOR);
    strip.drawRect(0, stripY, m_stageWidth, t);
    strip.endFill();
    auto& line = m_colorLine->graphics();
    line.beginFill(SUB_BANNER_LINE_COLOR);
    line.drawRect(0, lineY, m_stageWidth, l);
    line.endFill();
    // A banner that arrives while hidden (a refresh under the leave panel) keeps its strips off
    // the stage until it is made visible again.
    if (m_bannerVisible)
        addStrips();
}

// ---------------------------------------------------------------------------------- interstitial

void AdMobAsV3::loadInterstitialAd(LoadMode mode, int maxDelaySecond) {
    if (!showAds)
        return;
    if (!m_interstitialSupported) {
        log("Interstitials Ad not supported");
        send(FAILED_LOAD);
        return;
    }
    // The count rises with shown interstitials and with accepted AutoDisplay requests. Once it
    // reaches the limit, preloads are refused as well.
    if (interstialShowedUp >= interstialShowedUpMax) {
        log("reached Maximum Interstitial Limit");
        send(FAILED_LOAD);
        return;
    }
    switch (mode) {
    case LoadMode::Preload:
        if (!requestInterstitial())
            send(FAILED_LOAD);
        break;
    case LoadMode::Wait:
        if (!interstitialLoaded()) {
            if (!requestInterstitial()) {
                send(FAILED_LOAD);
                return;
            }
            // Looks once a second, and the delay in seconds is the number of looks: 10 gives up
            // after the tenth. Zero or a negative value becomes 0, which startTimer treats as no
            // limit.
            startTimer(1000, std::max(0, maxDelaySecond), &AdMobAsV3::__onTimerInterstitial,
                       &AdMobAsV3::__onTimerInterstitialComplete);
        } else {
            log("interstitial ready");
            // The advert is already there, so a single tick after three seconds shows it, or
            // reports failure if it is no longer loaded by then.
            startTimer(3000, 1, &AdMobAsV3::__onTimerInterstitial, &AdMobAsV3::__onTimerInterstitialComplete);
        }
        break;
    case LoadMode::AutoDisplay:
        // Counted at the request, because this mode does not go through presentInterstitial, where
        // the other shows are counted.
        if (requestInterstitial())
            ++interstialShowedUp;
        else
            send(FAILED_LOAD);
        break;
    }
}

void AdMobAsV3::showInterstitialAd(LoadingScreen displayLoadMc) {
    showWithLoading(displayLoadMc, [] { return std::make_shared<LoadingMc>(); });
}

void AdMobAsV3::showInterstitialAd2(LoadingScreen displayLoadMc) {
    showWithLoading(displayLoadMc, [] { return std::make_shared<LoadingMc2>(); });
}

void AdMobAsV3::showInterstitialAd3(LoadingScreen displayLoadMc) {
    showWithLoading(displayLoadMc, [] { return std::make_shared<LoadingMc3>(); });
}

// The common path of the three show methods, which differ in the clip they make. The maker runs
// after the checks, so a refused request builds no clip. With a loading screen the decision to
// show waits for __showLoadingCallBack; without one it is taken here. The banner goes in both
// cases, even if the interstitial then turns out not to be ready.
void AdMobAsV3::showWithLoading(LoadingScreen displayLoadMc, const MakeLoadingClip& make) {
    if (!showAds)
        return;
    if (!m_interstitialSupported) {
        log("Interstitials not supported");
        send(FAILED_LOAD);
        return;
    }
    log("pending interstitial showed!");
    destroyAd();
    if (displayLoadMc == LoadingScreen::With) {
        // One loading screen at a time: a new request replaces one still up.
        removeLoading();
        m_loadingMc = make();
        m_loadingMc->setPosition(0, 0);
        m_loadingMc->setWidth(m_stageWidth);
        m_loadingMc->setHeight(m_stageHeight);
        m_loadingMc->setName("loadingAd");
        if (stagePtr())
            stagePtr()->addChild(m_loadingMc);
        m_framesCounted = 0;
        m_progress = 0;
        m_loadingErrorLogged = false;
        // The clip drives its own count, one step per frame. The listener id is kept so that
        // stopLoadingCount can end it while the clip stays visible.
        m_loadingTick = m_loadingMc->addEventListener(rt::Event::ENTER_FRAME,
                                                      [this](rt::Event&) { __showLoadingCallBack(); });
        return;
    }
    if (interstitialLoaded() && showAds && graceOver(ACTIVATE_TIME_DELAY)) {
        presentInterstitial();
    } else {
        log("interstitial not ready or loadinterstitial was set autodisplay to true");
        send(FAILED_LOAD);
    }
}

// The count rises only when the extension accepts the show, so a refused one does not use up the
// limit.
void AdMobAsV3::presentInterstitial() {
    if (callOk(m_interstitial, "show")) {
        ++interstialShowedUp;
        return;
    }
    // Nothing will open: the caller must not wait for a dismissal that never comes.
    log("interstitial not ready or loadinterstitial was set autodisplay to true");
    send(FAILED_LOAD);
}

bool AdMobAsV3::isInterstitialReady() {
    if (!showAds)
        return false;
    const bool ready = interstitialLoaded();
    log(ready ? "pending interstitial ready!" : "pending interstitial not ready!");
    return ready;
}

bool AdMobAsV3::loadingOnStage() const {
    return m_loadingMc && m_loadingMc->stage();
}

// An id of 0 means that no count is running, which makes a second call harmless.
void AdMobAsV3::stopLoadingCount() {
    if (m_loadingMc && m_loadingTick)
        m_loadingMc->removeEventListener(m_loadingTick);
    m_loadingTick = 0;
}

// The fade is killed while the clip is still held, so its completion does not call closeLoading
// for a clip that is gone. With no clip up this does nothing.
void AdMobAsV3::removeLoading() {
    stopLoadingCount();
    if (m_loadingMc) {
        rt::Tweens::instance().killTweensOf(m_loadingMc.get());
        removeFromParent(m_loadingMc);
    }
    m_loadingMc.reset();
}

void AdMobAsV3::__showLoadingCallBack() {
    if (!m_loadingMc || !stagePtr())
        return;
    // The wait is measured in frames: at 30 frames a second the total is 90, and frame 45 sets the
    // bar to half its width. Frames in the background do not count, and a frame rate of 0 finishes
    // at once.
    const double total = stagePtr()->frameRate() * LOADING_SECONDS;
    if (!deactivateMode)
        ++m_framesCounted;
    m_progress = total > 0 ? std::min(1.0, m_framesCounted / total) : 1.0;
    auto* loadbar = m_loadingMc->getChildByNameAs<rt::DisplayObjectContainer>("loadbar");
    auto* bar = loadbar ? loadbar->getChildByName("bar") : nullptr;
    if (bar) {
        bar->setScaleX(m_progress);
    } else if (!m_loadingErrorLogged) {
        // The count goes on, so the loading screen still ends.
        log("showLoadingCallBack error");
        m_loadingErrorLogged = true;
    }
    // Rounded down to whole percent: 89 of 90 frames give 98 and go on, 90 of 90 give 100 and end
    // the wait.
    if (std::floor(m_progress * 100) < 100)
        return;

    stopLoadingCount();
    // When the advert opens, the clip stays on the stage beneath it, and __onInterstitialDismiss
    // fades it out later.
    if (interstitialLoaded() && showAds && graceOver(ACTIVATE_TIME_DELAY)) {
        presentInterstitial();
        return;
    }
    // A listener of the two events below may remove the clip or start another loading screen.
    // Holding the old clip keeps its address from being reused, so the comparison afterwards can
    // be relied on.
    const auto clip = m_loadingMc;
    log("interstitial not ready or loadinterstitial was set autodisplay to true");
    send(FAILED_LOAD);
    send(TIMER_ENDED);
    if (m_loadingMc != clip)
        return; // a listener took it down or put up another one
    // The completion captures `this`, so it first asks whether m_life, which goes with this
    // object, still exists.
    std::weak_ptr<int> life = m_life;
    rt::TweenOptions fade;
    fade.delaySeconds = 0.5;
    fade.onComplete = [this, life] {
        if (!life.expired())
            closeLoading();
    };
    rt::Tweens::instance().to(m_loadingMc, 2, {{"alpha", 0}}, fade);
}

void AdMobAsV3::fadeOutTransition(double delaySeconds) {
    if (!m_transitionRec)
        return;
    // The completion touches nothing but the cover, and holds it weakly, so it needs no check of
    // m_life. The cover stays in m_transitionRec after it leaves the stage and is used again for
    // the next advert.
    std::weak_ptr<rt::Sprite> scene = m_transitionRec;
    rt::TweenOptions fade;
    fade.delaySeconds = delaySeconds;
    fade.onComplete = [scene] {
        if (auto s = scene.lock())
            removeFromParent(s);
    };
    rt::Tweens::instance().to(m_transitionRec, 1.5, {{"alpha", 0}}, fade);
}

// Runs when the fade of the loading clip ends. If an advert was open, the black cover is still on
// the stage and starts to fade now; after a failed load there may be none, and then just the clip
// goes.
void AdMobAsV3::closeLoading() {
    if (m_transitionRec && m_transitionRec->stage())
        fadeOutTransition(0);
    else
        log("transitionRec doesnt exist");
    removeLoading();
}

void AdMobAsV3::__interstitialStatus(const rt::StatusEvent& e) {
    const std::string& code = e.code();
    if (code == LOADED)
        __onInterstitialReceive();
    else if (code == FAILED_TO_LOAD)
        __onInterstitialFailedReceive(e.level());
    else if (code == OPENED)
        __onInterstitialPresent();
    else if (code == CLOSED)
        __onInterstitialDismiss();
    else if (code == LEFT_APPLICATION)
        __onInterstitialLeaveApplication();
}

void AdMobAsV3::__onInterstitialReceive() {
    log("Interstitial Received");
}

void AdMobAsV3::__onInterstitialFailedReceive(const std::string& code) {
    log("ERROR receiving Interstitial Ad, error code: '" + code + "'");
    // Listeners hear of the failure first and may take the loading screen down themselves, so its
    // presence is checked afterwards. Removing it also stops the count, which would otherwise go
    // on to report its own result.
    send(FAILED_LOAD);
    if (loadingOnStage())
        removeLoading();
}

void AdMobAsV3::__onInterstitialPresent() {
    log("Interstitial Opened");
    send(SCREEN_PRESENTED);
    log("Adding black transition scene");
    if (!m_transitionRec) {
        m_transitionRec = std::make_shared<rt::Sprite>();
        m_transitionRec->setName("transitionRec");
        m_transitionRec->graphics().beginFill(0x000000);
        m_transitionRec->graphics().drawRect(0, 0, m_stageWidth, m_stageHeight);
        m_transitionRec->graphics().endFill();
    }
    // The cover may still be fading from the last advert. That fade would lower the alpha again
    // and remove the cover at its end, so it is killed before the alpha is set back to 1.
    rt::Tweens::instance().killTweensOf(m_transitionRec.get());
    m_transitionRec->setAlpha(1);
    if (stagePtr())
        stagePtr()->addChild(m_transitionRec);
    if (loadingOnStage()) {
        // The texts and the progress bar go; the picture itself stays under the advert.
        for (const auto& child : m_loadingMc->children()) {
            if (child->asInteractive())
                child->setVisible(false);
        }
    }
}

void AdMobAsV3::__onInterstitialDismiss() {
    log("Interstitial Closed.");
    send(SCREEN_DISMISSED);
    if (m_preload == Preload::On) {
        // loadInterstitialAd does nothing while showAds is false, as it is when the application
        // was deactivated and has not been activated again yet.
        showAds = true;
        log("preloading next interstitial");
        loadInterstitialAd(LoadMode::Preload);
    }
    // With a loading clip up, the clip fades first and closeLoading then fades the cover. Without
    // one, the cover fades by itself after half a second.
    if (loadingOnStage()) {
        std::weak_ptr<int> life = m_life;
        rt::TweenOptions fade;
        fade.onComplete = [this, life] {
            if (!life.expired())
                closeLoading();
        };
        rt::Tweens::instance().to(m_loadingMc, 0.5, {{"alpha", 0}}, fade);
    } else {
        fadeOutTransition(0.5);
    }
}

void AdMobAsV3::__onInterstitialLeaveApplication() {
    log("Leave Application.");
    send(LEAVE_APPLICATION);
    if (m_preload == Preload::On) {
        log("preloading next interstitial");
        loadInterstitialAd(LoadMode::Preload);
    }
}

// ---------------------------------------------------------------------------------------- timers

std::shared_ptr<AdMobAsV3::AdTimer> AdMobAsV3::startTimer(double delayMs, int repeatCount,
                                                          void (AdMobAsV3::*onTick)(AdTimer&),
                                                          void (AdMobAsV3::*onComplete)(AdTimer&)) {
    auto adTimer = std::make_shared<AdTimer>();
    // The runtime timer runs without a limit: the repeats are counted here, after each tick,
    // so a tick can still add one.
    adTimer->timer = std::make_shared<rt::Timer>(delayMs, 0);
    adTimer->repeatCount = repeatCount;
    // The listener belongs to the timer inside this object, so a strong reference here would form
    // a cycle and keep both alive for good. m_timers holds the owning reference.
    std::weak_ptr<AdTimer> weak = adTimer;
    adTimer->timer->addEventListener(rt::TimerEvent::TIMER, [this, weak, onTick, onComplete](rt::Event&) {
        // The locked pointer keeps the timer alive for the whole tick, even when the handler calls
        // stopTimer and drops it from the list.
        auto t = weak.lock();
        if (!t || !t->timer->running())
            return;
        (this->*onTick)(*t);
        // Read again after the tick, which may have stopped the timer or raised the limit. With a
        // limit of 5, a fifth tick in the background makes it 6, so the wait goes on for one more
        // tick. A limit of 0 never completes.
        if (t->timer->running() && t->repeatCount > 0 && t->timer->currentCount() >= t->repeatCount) {
            stopTimer(*t);
            (this->*onComplete)(*t);
        }
    });
    m_timers.push_back(adTimer);
    // Remembers just the newest timer, which is the one __onActivate ends.
    m_timer = adTimer;
    adTimer->timer->start();
    return adTimer;
}

// The caller must hold the timer by a reference of its own, as the tick listener and m_timer do,
// because the erase may drop the list's one.
void AdMobAsV3::stopTimer(AdTimer& timer) {
    timer.timer->stop();
    std::erase_if(m_timers, [&](const std::shared_ptr<AdTimer>& t) { return t.get() == &timer; });
}

void AdMobAsV3::__onTimerInterstitial(AdTimer& timer) {
    if (interstitialLoaded() && showAds) {
        // Stopped before the show, so the check after the tick finds it not running and does not
        // report a timeout as well.
        stopTimer(timer);
        showInterstitialAd(LoadingScreen::Without);
        log("timer interstitial stopped");
    } else if (deactivateMode) {
        log("timer is extended");
        // A timer without a limit has nothing to extend.
        if (timer.repeatCount > 0)
            ++timer.repeatCount;
    } else {
        log("timer interstitial not ready");
    }
}

void AdMobAsV3::__onTimerInterstitialComplete(AdTimer&) {
    // The same pair, in the same order, as after a loading screen that ran out and after an
    // activation that cuts a wait short.
    send(FAILED_LOAD);
    send(TIMER_ENDED);
    log("Timer interstitial ended");
}

void AdMobAsV3::timerHandlerEndDestroyBannerStart(int ms) {
    // From 1000 ms on a timer is started. A shorter delay, zero and negative ones included,
    // destroys the banner right away and sends no TIMER_ENDED.
    if (ms > 999) {
        log("start, timerHandlerEndDestroyBannerStart function");
        startTimer(ms, 1, &AdMobAsV3::__timerHandlerEndDestroyBanner,
                   &AdMobAsV3::__timerHandlerEndDestroyBanner);
        return;
    }
    destroyAd();
    log("failed starting timerHandlerEndDestroyBannerStart function because the delay is below 1 second");
}

void AdMobAsV3::__timerHandlerEndDestroyBanner(AdTimer&) {
    log("end, timerHandlerEndDestroyBanner function");
    send(TIMER_ENDED);
    destroyAd();
}

// ---------------------------------------------------------------------------------------- reward

void AdMobAsV3::showRewardAd() {
    if (!showAds)
        return;
    if (!m_rewardedSupported) {
        log("Reward Ad not supported");
        send(FAILED_LOAD);
        return;
    }
    // Nothing is loaded here: the video comes from the load in the constructor or from the one
    // after the last viewing. If it is not loaded, the application became active too recently or
    // the show is refused, the code falls through to FAILED_LOAD.
    if (callOk(m_rewarded, "isLoaded") && showAds && graceOver(ACTIVATE_TIME_DELAY_REWARD)) {
        log("Show Reward Ad");
        if (callOk(m_rewarded, "show"))
            return;
    }
    send(FAILED_LOAD);
    log("The rewarded video is not yet preloaded!");
}

void AdMobAsV3::__rewardedStatus(const rt::StatusEvent& e) {
    const std::string& code = e.code();
    if (code == LOADED) {
        log("Reward Received");
    } else if (code == FAILED_TO_LOAD) {
        log("ERROR receiving Reward Ad, error code: '" + e.level() + "'");
        send(FAILED_LOAD);
    } else if (code == OPENED) {
        log("Reward Opened");
        send(REWARDED_OPENED);
        // The flag describes the current viewing: opening and starting clear it, and
        // __onRewardReceived sets it.
        m_rewardReceived = false;
    } else if (code == VIDEO_STARTED) {
        log("Reward video started.");
        send(REWARDED_STARTED);
        m_rewardReceived = false;
    } else if (code == REWARDED) {
        __onRewardReceived(e.level());
    } else if (code == CLOSED) {
        __onRewardDismiss();
    } else if (code == LEFT_APPLICATION) {
        __onRewardLeaveApplication();
    }
}

void AdMobAsV3::__onRewardReceived(const std::string& payload) {
    // The extension sends "<amount>,<type>".
    const auto comma = payload.find(',');
    // "10,coins" gives the amount "10" and the type "coins". Without a comma, find returns npos,
    // so the whole payload becomes the amount and the type stays empty.
    const std::string amount = payload.substr(0, comma);
    const std::string type = comma == std::string::npos ? std::string() : payload.substr(comma + 1);
    log("Reward amount " + amount + " won for type " + type);
    send(REWARDED_REWARDED);
    m_rewardReceived = true;
}

void AdMobAsV3::__onRewardDismiss() {
    log("Rewarded video closed.");
    send(REWARDED_CLOSED);
    // Lifts the block a deactivation may have set. The load below goes straight to the extension
    // and does not depend on it.
    showAds = true;
    log("Preloading next reward");
    callOk(m_rewarded, "load", {m_rewardedId});
}

void AdMobAsV3::__onRewardLeaveApplication() {
    log("Leave Application.");
    send(LEAVE_APPLICATION);
    log("preloading next reward");
    callOk(m_rewarded, "load", {m_rewardedId});
}

// ----------------------------------------------------------------------------------- application

void AdMobAsV3::__onDeactivate() {
    log("onDeactivate AdMob");
    showAds = false;
    // Read by the loading count, which pauses, and by the interstitial timer, which extends its
    // limit, so time in the background does not use up either wait.
    deactivateMode = true;
}

void AdMobAsV3::__onExiting() {
    log("onExiting AdMob");
    showAds = false;
}

void AdMobAsV3::__onActivate() {
    log("onActivate AdMob");
    // Starts the grace period that graceOver measures, during which interstitials and rewarded
    // videos are not shown.
    timerLastActivate = rt::getTimer();
    showAds = true;
    deactivateMode = false;
    // A wait still running is given up on return, and the two events tell the caller so. The timer
    // is stopped before they go out, so one that a listener starts in reply is left running.
    if (m_timer && m_timer->timer->running()) {
        stopTimer(*m_timer);
        send(FAILED_LOAD);
        send(TIMER_ENDED);
    }
}

} // namespace game
