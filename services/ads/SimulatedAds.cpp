/*
 * Imitates an advert service on the stage: contexts send named operations, handle routes them by
 * role, and results go back as status codes through post. Each advert kind has one Unit with its
 * context, load state, timer and art. A unit must be created before it can load; startLoad sets a
 * timer, finishLoad decides the result, and a full-screen advert can be shown only once per load.
 * Art is drawn in a layer kept on top of the stage. Timers and listeners hold weak pointers, so
 * they do nothing after the simulation is gone. Focus changes go through the Application, whose
 * ACTIVATE event also ends a banner visit.
 */
#include "services/ads/SimulatedAds.h"

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Tweens.h"
#include "runtime/native/AdExtension.h"
#include "runtime/native/ExtensionRegistry.h"
#include "services/ads/SimulatedAdContext.h"
#include "services/ads/TestAdArt.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

namespace services {

namespace {

using namespace rt::ad_extension;

// Notice codes (docs/ads.md).
/// The service's code for a malformed request (a unit id not in its form).
constexpr const char* INVALID_REQUEST = "1";

void log(const std::string& line) {
    rt::Log::write("[SimulatedAds] " + line);
}

// A missing argument and one of another type both read as an empty string, so callers cannot tell
// them apart.
std::string stringArg(const std::vector<rt::ExtensionValue>& args, std::size_t i) {
    if (i < args.size()) {
        if (const auto* s = std::get_if<std::string>(&args[i]))
            return *s;
    }
    return {};
}

bool allDigits(std::string_view text, std::size_t count) {
    if (text.size() != count)
        return false;
    for (const char c : text) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // above 127 can have.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

/// The service's unit id form: "ca-app-pub-", 16 digits, "/", 10 digits.
bool wellFormedUnitId(std::string_view id) {
    constexpr std::string_view prefix = "ca-app-pub-";
    if (id.substr(0, prefix.size()) != prefix)
        return false;
    id.remove_prefix(prefix.size());
    // The first slash splits the rest of the id; a second slash or a trailing space then fails the
    // digit check of the last part.
    const auto slash = id.find('/');
    return slash != std::string_view::npos && allDigits(id.substr(0, slash), 16) &&
           allDigits(id.substr(slash + 1), 10);
}

// Stream formatting drops needless decimals: 10.0 becomes "10" and 2.5 stays "2.5".
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Accepts null and objects without a parent, so callers can use it whether or not the art was ever
// shown.
void removeFromParent(const std::shared_ptr<rt::DisplayObject>& object) {
    if (object && object->parent())
        object->parent()->removeChild(object.get());
}

} // namespace

std::shared_ptr<SimulatedAds> SimulatedAds::create(const std::shared_ptr<rt::Stage>& stage,
                                                   SimulatedAdsOptions options) {
    // The layer is attached only once a shared_ptr owns the object. In the constructor
    // weak_from_this() would be empty, and listeners capturing it would never reach the
    // simulation.
    std::shared_ptr<SimulatedAds> ads(new SimulatedAds(stage, std::move(options)));
    ads->attachLayer();
    return ads;
}

SimulatedAds::SimulatedAds(const std::shared_ptr<rt::Stage>& stage, SimulatedAdsOptions options)
    : m_stage(stage), m_options(std::move(options)), m_layer(std::make_shared<rt::Sprite>()) {
    m_layer->setName(LAYER_NAME);
}

void SimulatedAds::attachLayer() {
    std::weak_ptr<SimulatedAds> weak = weak_from_this();
    if (auto stage = m_stage.lock()) {
        stage->addChild(m_layer);
        // The phone draws its advert views above the whole stage: keep the layer on top of
        // whatever the game adds to the stage.
        m_stageListener = stage->addEventListener(rt::Event::ADDED, [weak](rt::Event& e) {
            auto self = weak.lock();
            auto stage = self ? self->m_stage.lock() : nullptr;
            // Skipping the layer's own ADDED event stops the addChild below from triggering itself
            // without end. The parent test ignores objects added deeper in the display tree, which
            // cannot cover the layer.
            if (!stage || e.targetObject() == self->m_layer.get() ||
                e.targetObject()->parent() != stage.get())
                return;
            stage->addChild(self->m_layer);
        });
    }
    m_activateListener =
        rt::Application::instance().addEventListener(rt::Event::ACTIVATE, [weak](rt::Event&) {
            auto self = weak.lock();
            if (!self || !self->m_bannerAwaitingReturn)
                return;
            // Cleared before posting, so one tap on the banner gives one CLOSED however often the
            // application is activated later.
            self->m_bannerAwaitingReturn = false;
            self->post(self->m_banner, CLOSED);
        });
}

SimulatedAds::~SimulatedAds() {
    // A task id of 0 means that no timer is pending. The callbacks hold only weak pointers, so
    // this drops timers that would have nothing left to do.
    for (const unsigned task :
         {m_banner.loadTask, m_interstitial.loadTask, m_rewarded.loadTask, m_focusTask, m_rewardTask}) {
        if (task)
            rt::clearTimeout(task);
    }
    rt::Application::instance().removeEventListener(m_activateListener);
    if (auto stage = m_stage.lock()) {
        stage->removeEventListener(m_stageListener);
        removeFromParent(m_layer);
    }
}

SimulatedAds::Unit& SimulatedAds::unit(AdKind kind) {
    switch (kind) {
    case AdKind::Banner:
        return m_banner;
    case AdKind::Interstitial:
        return m_interstitial;
    case AdKind::Rewarded:
        break;
    }
    return m_rewarded;
}

// Shares the mapping of the other overload; the const_cast stays harmless because the result is
// handed out as const again.
const SimulatedAds::Unit& SimulatedAds::unit(AdKind kind) const {
    return const_cast<SimulatedAds*>(this)->unit(kind);
}

AdOutcome& SimulatedAds::outcome(AdKind kind) {
    switch (kind) {
    case AdKind::Banner:
        return m_options.banner;
    case AdKind::Interstitial:
        return m_options.interstitial;
    case AdKind::Rewarded:
        break;
    }
    return m_options.rewarded;
}

// finishLoad reads the outcome when the timer ends, so a change made during a load still decides
// that load. Refuse is the exception, as only startLoad checks it.
void SimulatedAds::setOutcome(AdKind kind, AdOutcome value) {
    outcome(kind) = value;
}

// Negative, NaN and infinite delays become 0. A load already waiting keeps the delay it started
// with.
void SimulatedAds::setLoadDelay(double ms) {
    m_options.loadDelayMs = std::isfinite(ms) && ms > 0 ? ms : 0;
}

const std::string& SimulatedAds::unitId(AdKind kind) const {
    return unit(kind).unitId;
}

// Being asked to show is not enough: a banner also has to be loaded, have art and be visible.
// tapBanner relies on this to ignore taps on a hidden banner.
bool SimulatedAds::bannerShowing() const {
    return m_bannerViewShown && m_banner.state == LoadState::Loaded && m_banner.art &&
           m_banner.art->visible();
}

// The status is dropped when the unit has no context, or when its context has expired or been
// disposed.
void SimulatedAds::post(Unit& unit, const char* code, std::string level) {
    if (auto context = unit.context.lock(); context && !context->disposed())
        context->postStatus(code, std::move(level));
}

double SimulatedAds::stageWidth() const {
    auto stage = m_stage.lock();
    return stage ? stage->stageWidth() : rt::Stage::kDesignWidth;
}

double SimulatedAds::stageHeight() const {
    auto stage = m_stage.lock();
    return stage ? stage->stageHeight() : rt::Stage::kDesignHeight;
}

// Without a usable option, one screen pixel counts as one stage unit.
double SimulatedAds::screenHeightPixels() const {
    const double px = m_options.screenHeightPixels;
    return std::isfinite(px) && px > 0 ? px : stageHeight();
}

// Converts screen pixels to stage units: a stage 480 high on a screen of 960 pixels gives 0.5.
double SimulatedAds::unitsPerPixel() const {
    return stageHeight() / screenHeightPixels();
}

// ------------------------------------------------------------------------------------- contexts

std::shared_ptr<rt::ExtensionContext> SimulatedAds::makeContext(const std::string& contextType) {
    using Role = SimulatedAdContext::Role;
    std::optional<Role> role;
    if (contextType == "admob")
        role = Role::Platform;
    else if (contextType == "banner")
        role = Role::Banner;
    else if (contextType == "interstitial")
        role = Role::Interstitial;
    else if (contextType == "rewarded")
        role = Role::Rewarded;
    if (!role) {
        log("unknown context type \"" + contextType + "\"");
        return nullptr;
    }
    auto context = std::make_shared<SimulatedAdContext>(weak_from_this(), *role);
    // A new advert object replaces the one of the same kind.
    const auto bind = [&](AdKind kind) {
        // The reset comes before the new context is bound, so an advert still showing sends its
        // CLOSED to the old context and not to the new one.
        resetUnit(kind);
        unit(kind).context = context;
    };
    if (*role == Role::Banner)
        bind(AdKind::Banner);
    else if (*role == Role::Interstitial)
        bind(AdKind::Interstitial);
    else if (*role == Role::Rewarded)
        bind(AdKind::Rewarded);
    return context;
}

// Compares by identity, so disposing a context that was already replaced leaves the newer advert
// alone. A platform context is bound to no unit and matches nothing.
void SimulatedAds::contextDisposed(SimulatedAdContext& context) {
    for (const AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        if (unit(kind).context.lock().get() == &context)
            resetUnit(kind);
    }
}

void SimulatedAds::resetUnit(AdKind kind) {
    Unit& u = unit(kind);
    // The timer must be cancelled before the unit is overwritten. Otherwise its id would be lost
    // and finishLoad would later run on the fresh unit.
    if (u.loadTask)
        rt::clearTimeout(u.loadTask);
    // Closing also cancels the reward and focus timers and gives the focus back. It needs the
    // unit's context for its status, so it precedes the assignment of Unit{}.
    if (u.showing)
        closeFullScreen(kind);
    removeFromParent(u.art);
    u = Unit{};
    if (kind == AdKind::Banner) {
        m_bannerViewShown = false;
        m_bannerViewGone = false;
        m_bannerAwaitingReturn = false;
    }
}

rt::ExtensionValue SimulatedAds::handle(SimulatedAdContext& context, std::string_view function,
                                        const std::vector<rt::ExtensionValue>& args) {
    switch (context.role()) {
    case SimulatedAdContext::Role::Platform:
        return platformCall(function, args);
    case SimulatedAdContext::Role::Banner:
        return bannerCall(function, args);
    case SimulatedAdContext::Role::Interstitial:
        return fullScreenCall(AdKind::Interstitial, function, args);
    case SimulatedAdContext::Role::Rewarded:
        return fullScreenCall(AdKind::Rewarded, function, args);
    }
    return {};
}

rt::ExtensionValue SimulatedAds::platformCall(std::string_view function,
                                              const std::vector<rt::ExtensionValue>&) {
    // Both always succeed; whether each full-screen kind is offered is set separately in the
    // options.
    if (function == "isSupported" || function == "initPlatform")
        return true;
    if (function == "isInterstitialSupported")
        return m_options.interstitials == AdAvailability::Available;
    if (function == "isRewardedSupported")
        return m_options.rewardedVideos == AdAvailability::Available;
    if (function == "screenHeightPixels")
        return screenHeightPixels();
    // An unknown operation is logged and answered with an empty value instead of an error.
    log("unknown operation \"" + std::string(function) + "\"");
    return {};
}

// --------------------------------------------------------------------------------------- loading

bool SimulatedAds::startLoad(AdKind kind) {
    // True means that the request was accepted or is not needed, not that an advert is ready; the
    // result follows as LOADED or FAILED_TO_LOAD. A refused load returns false and posts no
    // status.
    Unit& u = unit(kind);
    if (!u.created || outcome(kind) == AdOutcome::Refuse)
        return false;
    if (u.state == LoadState::Loading)
        return true;
    // A banner reloads in place; a full-screen advert already loaded stays as it is.
    if (kind != AdKind::Banner && u.state == LoadState::Loaded)
        return true;
    // A banner that reloads stays Loaded, so the old art keeps showing and its size can still be
    // read until the new one is ready.
    if (kind != AdKind::Banner || u.state != LoadState::Loaded)
        u.state = LoadState::Loading;
    if (u.loadTask)
        rt::clearTimeout(u.loadTask);
    std::weak_ptr<SimulatedAds> weak = weak_from_this();
    u.loadTask = rt::setTimeout(
        [weak, kind] {
            if (auto self = weak.lock())
                self->finishLoad(kind);
        },
        m_options.loadDelayMs);
    return true;
}

void SimulatedAds::finishLoad(AdKind kind) {
    Unit& u = unit(kind);
    u.loadTask = 0;
    // Fail is checked first in the code sent below: it gives the failure code from the options
    // even when the unit id is malformed as well.
    if (outcome(kind) == AdOutcome::Fail || !wellFormedUnitId(u.unitId)) {
        // Only a first load falls back to Empty. A banner whose reload fails is still Loaded and
        // keeps its old art.
        if (u.state == LoadState::Loading)
            u.state = LoadState::Empty;
        post(u, FAILED_TO_LOAD, outcome(kind) == AdOutcome::Fail ? m_options.failureCode : INVALID_REQUEST);
        return;
    }
    u.state = LoadState::Loaded;
    // The art and the pixel size are ready before LOADED is posted, so a handler that asks for the
    // width or height gets the new values.
    if (kind == AdKind::Banner)
        drawBanner();
    post(u, LOADED);
}

// ---------------------------------------------------------------------------------------- banner

rt::ExtensionValue SimulatedAds::bannerCall(std::string_view function,
                                            const std::vector<rt::ExtensionValue>& args) {
    Unit& u = m_banner;
    if (function == "create") {
        u.unitId = stringArg(args, 0);
        u.created = true;
        return true;
    }
    if (function == "load") {
        // Requesting a banner brings back a destroyed view.
        if (u.created)
            m_bannerViewGone = false;
        return startLoad(AdKind::Banner);
    }
    // The words are stored even before there is any art, and drawBanner applies them through
    // placeBanner when it arrives.
    if (function == "align") {
        m_alignHorizontal = stringArg(args, 0);
        m_alignVertical = stringArg(args, 1);
        placeBanner();
        return u.created;
    }
    if (function == "show" || function == "hide") {
        // A destroyed view has nothing to show until a new banner is requested.
        if (!u.created || m_bannerViewGone)
            return false;
        // The wish is remembered without art: a "show" sent during loading takes effect when
        // drawBanner sets the visibility.
        m_bannerViewShown = function == "show";
        if (u.art)
            u.art->setVisible(m_bannerViewShown);
        return true;
    }
    // The unit stays created and keeps its id, so a "load" can follow directly. The shown flag is
    // cleared, so the new banner stays hidden until the next "show".
    if (function == "destroy") {
        if (u.loadTask)
            rt::clearTimeout(u.loadTask);
        u.loadTask = 0;
        removeFromParent(u.art);
        u.art.reset();
        u.state = LoadState::Empty;
        m_bannerViewGone = true;
        m_bannerViewShown = false;
        return true;
    }
    // Sizes are in screen pixels, not stage units, and read 0 while no banner is loaded.
    if (function == "width")
        return u.state == LoadState::Loaded ? m_bannerWidthPx : 0.0;
    if (function == "height")
        return u.state == LoadState::Loaded ? m_bannerHeightPx : 0.0;
    log("unknown banner operation \"" + std::string(function) + "\"");
    return {};
}

void SimulatedAds::drawBanner() {
    const double screenPx = screenHeightPixels();
    double heightPx = m_options.bannerHeightPixels;
    // Without a usable height in the options, it depends on the screen: 32 pixels up to 400, 50 up
    // to 720 and 90 above.
    if (!(std::isfinite(heightPx) && heightPx > 0))
        heightPx = screenPx <= 400 ? 32 : screenPx <= 720 ? 50 : 90;
    const double k = unitsPerPixel();
    m_bannerHeightPx = heightPx;
    // The banner spans the stage. With a stage of 800 by 480 and a screen 960 pixels high, k is
    // 0.5, so it measures 1600 by 90 pixels and is drawn 800 by 45 units.
    m_bannerWidthPx = std::round(stageWidth() / k);

    removeFromParent(m_banner.art);
    m_banner.art = test_ad_art::banner(m_bannerWidthPx * k, heightPx * k);
    std::weak_ptr<SimulatedAds> weak = weak_from_this();
    m_banner.art->addEventListener(rt::MouseEvent::CLICK, [weak](rt::Event&) {
        if (auto self = weak.lock())
            self->tapBanner();
    });
    m_banner.art->setVisible(m_bannerViewShown);
    placeBanner();
    m_layer->addChild(m_banner.art);
}

void SimulatedAds::placeBanner() {
    auto& art = m_banner.art;
    if (!art)
        return;
    const double w = art->width();
    const double h = art->height();
    // Any word other than "left" or "right" centres the banner, and below any word other than
    // "bottom" or "middle" puts it at the top. On a stage 480 high, a banner of 45 lands at y 435
    // for "bottom" and 217.5 for "middle".
    double x = (stageWidth() - w) / 2;
    if (m_alignHorizontal == "left")
        x = 0;
    else if (m_alignHorizontal == "right")
        x = stageWidth() - w;
    double y = 0;
    if (m_alignVertical == "bottom")
        y = stageHeight() - h;
    else if (m_alignVertical == "middle")
        y = (stageHeight() - h) / 2;
    art->setPosition(x, y);
}

void SimulatedAds::tapBanner() {
    if (!bannerShowing())
        return;
    post(m_banner, OPENED);
    post(m_banner, LEFT_APPLICATION);
    // Set before leaving, so that the next ACTIVATE event finds it and posts the CLOSED that
    // completes the visit.
    m_bannerAwaitingReturn = true;
    leaveApplication();
}

void SimulatedAds::leaveApplication() {
    rt::Application::instance().deactivate();
}

// ----------------------------------------------------------------------------------- full screen

rt::ExtensionValue SimulatedAds::fullScreenCall(AdKind kind, std::string_view function,
                                                const std::vector<rt::ExtensionValue>& args) {
    Unit& u = unit(kind);
    if (function == "create") {
        u.unitId = stringArg(args, 0);
        u.created = true;
        return true;
    }
    if (function == "load") {
        // A rewarded advert may name its unit with each load; an empty or missing id keeps the one
        // from "create".
        if (kind == AdKind::Rewarded && !stringArg(args, 0).empty())
            u.unitId = stringArg(args, 0);
        return startLoad(kind);
    }
    if (function == "isLoaded")
        return u.state == LoadState::Loaded;
    if (function == "show")
        return showFullScreen(kind);
    log("unknown operation \"" + std::string(function) + "\"");
    return {};
}

bool SimulatedAds::showFullScreen(AdKind kind) {
    Unit& u = unit(kind);
    if (u.state != LoadState::Loaded || u.showing)
        return false;
    // The load is used up at once, and `showing` is tracked apart from the state. A next advert
    // can therefore load while this one is open, but not show before it closes.
    u.state = LoadState::Empty;
    u.showing = true;
    const bool rewarded = kind == AdKind::Rewarded;
    u.art = test_ad_art::fullScreen(stageWidth(), stageHeight(),
                                    rewarded ? test_ad_art::FullScreen::Rewarded
                                             : test_ad_art::FullScreen::Interstitial);
    std::weak_ptr<SimulatedAds> weak = weak_from_this();
    if (auto* card = u.art->getChildByName("card")) {
        card->addEventListener(rt::MouseEvent::CLICK, [weak, kind](rt::Event&) {
            if (auto self = weak.lock())
                self->tapFullScreen(kind);
        });
    }
    if (auto* close = u.art->getChildByName("closeButton")) {
        close->addEventListener(rt::MouseEvent::CLICK, [weak, kind](rt::Event& e) {
            // Keeps the click from travelling up to listeners on the button's ancestors, so
            // closing is not also taken as a tap on the advert.
            e.stopPropagation();
            if (auto self = weak.lock())
                self->closeFullScreen(kind);
        });
    }
    m_layer->addChild(u.art);
    post(u, OPENED);

    if (rewarded) {
        post(u, VIDEO_STARTED);
        if (auto progress = u.art->getChildByName("videoProgress")) {
            rt::TweenOptions linear;
            linear.ease = rt::Ease::Linear;
            // The tween counts in seconds and the timer below in milliseconds, so 5000 ms gives 5.
            // The linear ease makes the bar fill evenly until the reward is due.
            rt::Tweens::instance().to(progress->shared(), m_options.rewardedVideoMs / 1000.0, {{"scaleX", 1}},
                                      linear);
        }
        // The reward comes only if the advert stays open for the whole video; closeFullScreen
        // cancels this timer. The status level holds amount and type joined by a comma, such as
        // "10,coins".
        m_rewardTask = rt::setTimeout(
            [weak] {
                auto self = weak.lock();
                if (!self || !self->m_rewarded.showing)
                    return;
                self->m_rewardTask = 0;
                self->post(self->m_rewarded, REWARDED,
                           numberText(self->m_options.rewardAmount) + "," + self->m_options.rewardType);
            },
            m_options.rewardedVideoMs);
    }

    if (m_options.focus == FullScreenFocus::Takes) {
        // The advert's own screen takes the focus a moment later, as a phone's does.
        m_focusTask = rt::setTimeout(
            [weak] {
                auto self = weak.lock();
                if (!self)
                    return;
                self->m_focusTask = 0;
                self->m_tookFocus = true;
                rt::Application::instance().deactivate();
            },
            0);
    }
    return true;
}

void SimulatedAds::closeFullScreen(AdKind kind) {
    Unit& u = unit(kind);
    // This guard makes a second close do nothing, so each showing posts CLOSED once.
    if (!u.showing)
        return;
    u.showing = false;
    removeFromParent(u.art);
    u.art.reset();
    if (kind == AdKind::Rewarded && m_rewardTask) {
        rt::clearTimeout(m_rewardTask);
        m_rewardTask = 0;
    }
    // An advert closed before it took the focus cancels the pending loss, and since m_tookFocus is
    // still false the application is not activated either.
    if (m_focusTask) {
        rt::clearTimeout(m_focusTask);
        m_focusTask = 0;
    }
    if (m_tookFocus) {
        m_tookFocus = false;
        rt::Application::instance().activate();
    }
    post(u, CLOSED);
}

// Unlike a close, a tap leaves the advert open: it only reports the departure and deactivates the
// application.
void SimulatedAds::tapFullScreen(AdKind kind) {
    Unit& u = unit(kind);
    if (!u.showing)
        return;
    post(u, LEFT_APPLICATION);
    leaveApplication();
}

void SimulatedAds::tapInterstitial() {
    tapFullScreen(AdKind::Interstitial);
}

void SimulatedAds::closeInterstitial() {
    closeFullScreen(AdKind::Interstitial);
}

void SimulatedAds::tapRewarded() {
    tapFullScreen(AdKind::Rewarded);
}

void SimulatedAds::closeRewarded() {
    closeFullScreen(AdKind::Rewarded);
}

// ---------------------------------------------------------------------------------- registration

std::shared_ptr<SimulatedAds> registerSimulatedAds(SimulatedAdsOptions options) {
    // The simulation draws on the runtime's shared stage, so without a current runtime nothing is
    // registered and the caller gets null.
    rt::Runtime* runtime = rt::Runtime::current();
    if (!runtime) {
        log("Error: the simulated adverts need a running runtime to draw on");
        return nullptr;
    }
    auto ads = SimulatedAds::create(runtime->sharedStage(), std::move(options));
    // The factory captures the shared_ptr, so the registration keeps the simulation alive even if
    // the caller drops the returned pointer. Contexts hold it weakly, so no ownership cycle
    // arises.
    rt::ExtensionRegistry::instance().registerExtension(
        SimulatedAds::EXTENSION_ID,
        [ads](const std::string& contextType) { return ads->makeContext(contextType); });
    return ads;
}

// Contexts may outlive the registration. Once no shared_ptr to the simulation is left, their calls
// return empty values.
void unregisterAds() {
    rt::ExtensionRegistry::instance().unregisterExtension(SimulatedAds::EXTENSION_ID);
}

} // namespace services
