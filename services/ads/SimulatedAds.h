#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/native/AdExtension.h"
#include "runtime/native/ExtensionContext.h"
#include "services/ads/SimulatedAdsOptions.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Sprite;
class Stage;
} // namespace rt

namespace services {

class SimulatedAdContext;

/// A desktop stand-in for the phone's advertising extension: test banners and full-screen test
/// interstitials and rewarded videos drawn on the stage (above everything the game adds, as the
/// phone's own views are), with close buttons. Loads take `loadDelayMs` of runtime clock and
/// succeed, fail or are refused as the options say; tapping an advert leaves the application
/// (the application is deactivated). The operations and notices are those of docs/ads.md.
///
/// Everything runs on the runtime thread; notices arrive between frames.
class SimulatedAds : public std::enable_shared_from_this<SimulatedAds> {
public:
    /// The id the extension is registered under.
    static constexpr const char* EXTENSION_ID = rt::ad_extension::ID;
    /// The name of the layer the adverts are drawn in, kept on top of the stage.
    static constexpr const char* LAYER_NAME = "simulatedAds";

    /// A simulation drawing on `stage` (held weakly).
    static std::shared_ptr<SimulatedAds> create(const std::shared_ptr<rt::Stage>& stage,
                                                SimulatedAdsOptions options = {});
    ~SimulatedAds();
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    // Steering the simulation (tests, the demo).
    /// What the next load requests of that kind do.
    void setOutcome(AdKind kind, AdOutcome outcome);
    /// How long the next load requests take on the runtime clock.
    void setLoadDelay(double ms);
    /// The player taps the banner on screen (nothing when none is showing).
    void tapBanner();
    /// The player taps the interstitial on screen, or presses its close button.
    void tapInterstitial();
    void closeInterstitial();
    /// The player taps the rewarded video on screen, or presses its close button.
    void tapRewarded();
    void closeRewarded();

    // What the simulation shows.
    /// The unit id the advert object of that kind was created with ("" before).
    const std::string& unitId(AdKind kind) const;
    /// True while a loaded banner is on screen.
    bool bannerShowing() const;
    /// True while the banner view is shown (loaded or not).
    bool bannerViewShown() const { return m_bannerViewShown; }
    bool interstitialShowing() const { return m_interstitial.showing; }
    bool rewardedShowing() const { return m_rewarded.showing; }

    // The extension side (the contexts call these).
    /// A new context of `contextType` ("admob", "banner", "interstitial", "rewarded"), or null.
    std::shared_ptr<rt::ExtensionContext> makeContext(const std::string& contextType);
    rt::ExtensionValue handle(SimulatedAdContext& context, std::string_view function,
                              const std::vector<rt::ExtensionValue>& args);
    void contextDisposed(SimulatedAdContext& context);

private:
    enum class LoadState { Empty, Loading, Loaded };
    struct Unit {
        std::weak_ptr<SimulatedAdContext> context;
        std::string unitId;
        bool created = false;
        LoadState state = LoadState::Empty;
        bool showing = false;
        unsigned loadTask = 0;
        std::shared_ptr<rt::Sprite> art;
    };

    SimulatedAds(const std::shared_ptr<rt::Stage>& stage, SimulatedAdsOptions options);
    void attachLayer();
    Unit& unit(AdKind kind);
    const Unit& unit(AdKind kind) const;
    AdOutcome& outcome(AdKind kind);
    void post(Unit& unit, const char* code, std::string level = {});
    void resetUnit(AdKind kind);
    double stageWidth() const;
    double stageHeight() const;
    double screenHeightPixels() const;
    /// Stage units per device pixel.
    double unitsPerPixel() const;

    rt::ExtensionValue platformCall(std::string_view function, const std::vector<rt::ExtensionValue>& args);
    rt::ExtensionValue bannerCall(std::string_view function, const std::vector<rt::ExtensionValue>& args);
    rt::ExtensionValue fullScreenCall(AdKind kind, std::string_view function,
                                      const std::vector<rt::ExtensionValue>& args);
    bool startLoad(AdKind kind);
    void finishLoad(AdKind kind);
    void drawBanner();
    void placeBanner();
    bool showFullScreen(AdKind kind);
    void closeFullScreen(AdKind kind);
    void tapFullScreen(AdKind kind);
    void leaveApplication();

    std::weak_ptr<rt::Stage> m_stage;
    SimulatedAdsOptions m_options;
    std::shared_ptr<rt::Sprite> m_layer;
    rt::ListenerId m_stageListener = 0;
    rt::ListenerId m_activateListener = 0;

    Unit m_banner;
    Unit m_interstitial;
    Unit m_rewarded;
    bool m_bannerViewShown = false;
    bool m_bannerViewGone = false; ///< destroyed; a new load request brings it back
    std::string m_alignHorizontal = "center";
    std::string m_alignVertical = "top";
    double m_bannerWidthPx = 0;
    double m_bannerHeightPx = 0;
    bool m_bannerAwaitingReturn = false;
    unsigned m_focusTask = 0;
    bool m_tookFocus = false;
    unsigned m_rewardTask = 0;
};

/// Registers the simulated advertising extension (replacing any registered before), drawing on
/// the current runtime's stage; null, with a log line, when there is no runtime.
std::shared_ptr<SimulatedAds> registerSimulatedAds(SimulatedAdsOptions options = {});
/// Removes the advertising extension: the desktop default, where the game runs without adverts.
void unregisterAds();

} // namespace services
