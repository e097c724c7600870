#pragma once

#include <string>

namespace game {

/// The unit ids of one platform: one per kind of advert ("" when the game has none of that kind).
struct AdUnitIds {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
};

/// The advertising settings of the build: our own unit ids per platform and the ad service's
/// published test unit ids, used instead of any given id when the wrapper runs in test mode.
/// Never shown to the player and never written to the log.
struct AdSettings {
    /// Our Android units. Placeholders in the service's form (prefix, 16-digit publisher number,
    /// slash, 10-digit unit number) until the settings file provides the real ones.
    AdUnitIds android{"ca-app-pub-0000000000000000/0000000001", "ca-app-pub-0000000000000000/0000000002", ""};
    /// The iOS build has no units of its own yet.
    AdUnitIds ios{"", "", ""};
    /// The service's published test units: they always answer with a test advert.
    AdUnitIds androidTest{"ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/1033173712",
                          "ca-app-pub-3940256099942544/5224354917"};
    AdUnitIds iosTest{"ca-app-pub-3940256099942544/2934735716", "ca-app-pub-3940256099942544/4411468910",
                      "ca-app-pub-3940256099942544/1712485313"};

    /// The settings in force (the build's defaults until `setActive` replaces them).
    static const AdSettings& active();
    /// Replaces the settings in force; wrappers constructed afterwards use them.
    static void setActive(AdSettings settings);
};

} // namespace game
