#pragma once

#include <string>

namespace services {

/// The three kinds of advert the advertising extension serves.
enum class AdKind { Banner, Interstitial, Rewarded };

/// What a load request of the simulated extension does.
enum class AdOutcome {
    Load,   ///< the advert arrives after the load delay
    Fail,   ///< the service reports a load error after the load delay
    Refuse, ///< the request itself fails at once
};

enum class AdAvailability { Available, Missing };

/// Whether a full-screen advert takes the focus from the game while it is up (as on a phone,
/// where the application is deactivated under it and activated again when it closes).
enum class FullScreenFocus { Takes, Keeps };

/// How the simulated advertising extension behaves. Defaults: every advert loads after
/// 800 ms of runtime clock, full-screen adverts take the focus.
struct SimulatedAdsOptions {
    AdOutcome banner = AdOutcome::Load;
    AdOutcome interstitial = AdOutcome::Load;
    AdOutcome rewarded = AdOutcome::Load;
    /// Runtime-clock milliseconds a load request takes; a slow network is a larger value.
    double loadDelayMs = 800;
    /// The error code of a failed load (the service's "no fill").
    std::string failureCode = "3";
    AdAvailability interstitials = AdAvailability::Available;
    AdAvailability rewardedVideos = AdAvailability::Available;
    FullScreenFocus focus = FullScreenFocus::Takes;
    /// The screen's vertical resolution in pixels; 0: one pixel per stage unit.
    double screenHeightPixels = 0;
    /// The banner's height in pixels; 0: the smart-banner rule (32, 50 or 90 by screen height).
    double bannerHeightPixels = 0;
    /// How long a rewarded video plays before it pays out.
    double rewardedVideoMs = 5000;
    double rewardAmount = 10;
    std::string rewardType = "coins";
};

} // namespace services
