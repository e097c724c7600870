#pragma once

#include <array>
#include <string_view>

/// The keys of assets/settings/settings.json, so that code names a setting by a constant and a
/// typo is a compile error. docs/settings.md describes each one.
namespace rt::setting {

// The ad service (banners, interstitials, rewarded videos).
inline constexpr std::string_view kAdsSimulated = "ads.simulated";
inline constexpr std::string_view kAdsTestMode = "ads.testMode";
inline constexpr std::string_view kAdsAndroidBannerUnitId = "ads.android.bannerUnitId";
inline constexpr std::string_view kAdsAndroidInterstitialUnitId = "ads.android.interstitialUnitId";
inline constexpr std::string_view kAdsAndroidRewardedUnitId = "ads.android.rewardedUnitId";
inline constexpr std::string_view kAdsIosAppId = "ads.ios.appId";
inline constexpr std::string_view kAdsIosBannerUnitId = "ads.ios.bannerUnitId";
inline constexpr std::string_view kAdsIosInterstitialUnitId = "ads.ios.interstitialUnitId";
inline constexpr std::string_view kAdsIosRewardedUnitId = "ads.ios.rewardedUnitId";
inline constexpr std::string_view kAdsTestAndroidBanner = "ads.testUnitIds.android.banner";
inline constexpr std::string_view kAdsTestAndroidInterstitial = "ads.testUnitIds.android.interstitial";
inline constexpr std::string_view kAdsTestAndroidRewarded = "ads.testUnitIds.android.rewarded";
inline constexpr std::string_view kAdsTestIosBanner = "ads.testUnitIds.ios.banner";
inline constexpr std::string_view kAdsTestIosInterstitial = "ads.testUnitIds.ios.interstitial";
inline constexpr std::string_view kAdsTestIosRewarded = "ads.testUnitIds.ios.rewarded";

// The second ad network (interstitials and the more-apps page).
inline constexpr std::string_view kSecondAdNetworkSimulated = "secondAdNetwork.simulated";
inline constexpr std::string_view kSecondAdNetworkAndroidAppId = "secondAdNetwork.android.appId";
inline constexpr std::string_view kSecondAdNetworkAndroidAppSignature =
    "secondAdNetwork.android.appSignature";
inline constexpr std::string_view kSecondAdNetworkIosAppId = "secondAdNetwork.ios.appId";
inline constexpr std::string_view kSecondAdNetworkIosAppSignature = "secondAdNetwork.ios.appSignature";

// The cross-promotion client, its web service and its native bridge.
inline constexpr std::string_view kCrossPromotionGameKey = "crossPromotion.gameKey";
inline constexpr std::string_view kCrossPromotionServiceBaseUrl = "crossPromotion.serviceBaseUrl";
inline constexpr std::string_view kCrossPromotionPictureBaseUrl = "crossPromotion.pictureBaseUrl";
inline constexpr std::string_view kCrossPromotionPluginSimulated = "crossPromotion.plugin.simulated";
inline constexpr std::string_view kCrossPromotionServiceSimulated = "crossPromotion.service.simulated";
inline constexpr std::string_view kCrossPromoParentalGate = "crosspromo.parental_gate";

// The rate prompt and the privacy page.
inline constexpr std::string_view kRatePromptSimulated = "ratePrompt.simulated";
inline constexpr std::string_view kPrivacyPageUrl = "privacy.pageUrl";

// The application descriptor and the device facts (empty or 0: found on the machine).
inline constexpr std::string_view kApplicationDescriptorContent = "application.descriptorContent";
inline constexpr std::string_view kDeviceManufacturer = "device.manufacturer";
inline constexpr std::string_view kDeviceLanguageCode = "device.languageCode";
inline constexpr std::string_view kDeviceScreenInches = "device.screenInches";

/// Every key above, for checks that the settings file and the code agree.
inline constexpr std::array kAll = {
    kAdsSimulated,
    kAdsTestMode,
    kAdsAndroidBannerUnitId,
    kAdsAndroidInterstitialUnitId,
    kAdsAndroidRewardedUnitId,
    kAdsIosAppId,
    kAdsIosBannerUnitId,
    kAdsIosInterstitialUnitId,
    kAdsIosRewardedUnitId,
    kAdsTestAndroidBanner,
    kAdsTestAndroidInterstitial,
    kAdsTestAndroidRewarded,
    kAdsTestIosBanner,
    kAdsTestIosInterstitial,
    kAdsTestIosRewarded,
    kSecondAdNetworkSimulated,
    kSecondAdNetworkAndroidAppId,
    kSecondAdNetworkAndroidAppSignature,
    kSecondAdNetworkIosAppId,
    kSecondAdNetworkIosAppSignature,
    kCrossPromotionGameKey,
    kCrossPromotionServiceBaseUrl,
    kCrossPromotionPictureBaseUrl,
    kCrossPromotionPluginSimulated,
    kCrossPromotionServiceSimulated,
    kCrossPromoParentalGate,
    kRatePromptSimulated,
    kPrivacyPageUrl,
    kApplicationDescriptorContent,
    kDeviceManufacturer,
    kDeviceLanguageCode,
    kDeviceScreenInches,
};

} // namespace rt::setting
