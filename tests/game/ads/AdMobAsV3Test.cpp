/*
 * Drives the advert wrapper on a virtual clock, with or without a simulated advertising extension.
 * The extension has to be registered with simulate before make, because the wrapper settles while
 * it is being built whether adverts are supported. Its notices arrive only between frames, so
 * runFor stands between a request and the check of its answer. Results are read from the fixture's
 * journal, which holds prefixed log lines and recorded events in one order. An unchanged journal
 * size is therefore the proof that a stretch of calls stayed silent.
 */
#include "game/ads/AdMobAsV3.h"

#include "runtime/core/Application.h"
#include "tests/game/ads/AdsFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using services::AdKind;
using ::testing::ElementsAre;

class AdMobAsV3Test : public testing::AdsTest {};

TEST_F(AdMobAsV3Test, WithoutTheExtensionItSaysNotSupportedAndWatchesNothing) {
    AdMobAsV3& ads = make();
    EXPECT_FALSE(ads.isSupported());
    EXPECT_TRUE(AdMobAsV3::isInit());
    EXPECT_TRUE(log.contains("[AdMob] AdMob is not supported on this platform."));
    // has compares whole journal entries, not parts of them, so these negative checks depend on
    // the exact wording. Later tests expect the same texts to be present, which keeps the two
    // sides in step.
    EXPECT_FALSE(has("Init AdMob..."));
    EXPECT_FALSE(has("preloading interstitial"));

    rt::Application::instance().deactivate();
    rt::Application::instance().activate();
    EXPECT_FALSE(has("onDeactivate AdMob"));
    EXPECT_FALSE(has("onActivate AdMob"));

    // Callers do not ask when unsupported; if they do, every request still ends.
    runFor(8000);
    ads.showInterstitialAd(AdMobAsV3::LoadingScreen::With);
    EXPECT_TRUE(has("Interstitials not supported"));
    EXPECT_EQ(onStage("loadingAd"), nullptr);
    ads.showRewardAd();
    EXPECT_TRUE(has("Reward Ad not supported"));
    ads.loadInterstitialAd();
    EXPECT_TRUE(has("Interstitials Ad not supported"));
    // Three requests were made above: show interstitial, show reward, load interstitial. The total
    // of 3 matches one failure event for each.
    EXPECT_EQ(count("event:FAILED_LOAD"), 3);
}

TEST_F(AdMobAsV3Test, AnExtensionWithoutInterstitialsRefusesThemButServesBanners) {
    // Options passed to simulate replace its default as a whole, so the focus setting has to be
    // carried over by starting from keepFocus.
    auto options = keepFocus();
    options.interstitials = services::AdAvailability::Missing;
    simulate(options);
    AdMobAsV3& ads = make();
    EXPECT_TRUE(ads.isSupported());
    EXPECT_TRUE(has("Init AdMob..."));
    EXPECT_FALSE(has("preloading interstitial"));
    runFor(8000);
    ads.showInterstitialAd();
    EXPECT_TRUE(has("Interstitials not supported"));
    EXPECT_EQ(count("event:FAILED_LOAD"), 1);

    ads.showAdTop();
    runFor(1000);
    // The local reference ads is the wrapper and hides the fixture member of the same name; this->
    // reaches the simulated extension.
    EXPECT_TRUE(this->ads->bannerShowing());
}

TEST_F(AdMobAsV3Test, ConstructionPreloadsAnInterstitialWhenAsked) {
    struct Case {
        AdMobAsV3::Preload preload;
        bool received;
    };
    for (const Case c : {Case{AdMobAsV3::Preload::On, true}, Case{AdMobAsV3::Preload::Off, false}}) {
        SCOPED_TRACE(c.received);
        // restart empties the extension registry, so it must come before simulate. It also clears
        // the journal, or the first case's preloading line would still be found in the second.
        restart();
        simulate();
        make(c.preload);
        EXPECT_EQ(has("preloading interstitial"), c.received);
        runFor(1000);
        EXPECT_EQ(has("Interstitial Received"), c.received);
    }
}

struct IdCase {
    const char* manufacturer;
    AdMobAsV3::TestAds testMode;
    const char* banner;
    const char* interstitial;
    const char* rewarded;
};

TEST_F(AdMobAsV3Test, TheTestFlagReplacesEveryIdTheCallerGives) {
    // The table keeps c_str() pointers into these strings, so settings must outlive cases.
    const AdSettings settings;
    const IdCase cases[] = {
        {"Linux", AdMobAsV3::TestAds::On, settings.androidTest.banner.c_str(),
         settings.androidTest.interstitial.c_str(), settings.androidTest.rewarded.c_str()},
        {"iOS 17.2", AdMobAsV3::TestAds::On, settings.iosTest.banner.c_str(),
         settings.iosTest.interstitial.c_str(), settings.iosTest.rewarded.c_str()},
        {"Linux", AdMobAsV3::TestAds::Off, "ca-app-pub-1111111111111111/0000000001",
         "ca-app-pub-1111111111111111/0000000002", "ca-app-pub-1111111111111111/0000000005"},
        {"iOS 17.2", AdMobAsV3::TestAds::Off, "ca-app-pub-1111111111111111/0000000003",
         "ca-app-pub-1111111111111111/0000000004", "ca-app-pub-1111111111111111/0000000006"},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(std::string(c.manufacturer) + (c.testMode == AdMobAsV3::TestAds::On ? " test" : " own"));
        restart();
        simulate();
        rt::DeviceFacts device;
        device.manufacturer = c.manufacturer;
        // No frame runs between construction and the id checks, so the device facts must be in
        // place before the wrapper is built.
        rt::Application::instance().setDevice(device);
        // Built by hand because make passes empty iOS ids and keeps test mode off, while this
        // table needs both varied.
        wrapper = std::make_shared<AdMobAsV3>(
            runtime.sharedStage(), "ca-app-pub-1111111111111111/0000000001",
            "ca-app-pub-1111111111111111/0000000002", "ca-app-pub-1111111111111111/0000000003",
            "ca-app-pub-1111111111111111/0000000004", 700, 500, AdMobAsV3::ChildDirected::No, c.testMode,
            AdMobAsV3::Preload::On, "", "ca-app-pub-1111111111111111/0000000005",
            "ca-app-pub-1111111111111111/0000000006");
        EXPECT_EQ(ads->unitId(AdKind::Banner), c.banner);
        EXPECT_EQ(ads->unitId(AdKind::Interstitial), c.interstitial);
        EXPECT_EQ(ads->unitId(AdKind::Rewarded), c.rewarded);
    }
    // restart clears the journal but leaves log alone, so one pass after the loop covers all four
    // rows.
    for (const auto& line : log.lines())
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("ca-app-pub")))
            << "unit ids stay out of the log";
}

TEST_F(AdMobAsV3Test, TheApplicationsLifeSwitchesAdvertsOffAndOn) {
    simulate();
    AdMobAsV3& ads = make();
    runFor(8000);
    auto& app = rt::Application::instance();

    app.deactivate();
    EXPECT_TRUE(has("onDeactivate AdMob"));
    // Taken after the onDeactivate line, so that line is not counted. Even isInterstitialReady
    // must skip its usual "not ready" line here, or the size would grow.
    const std::size_t before = journal.size();
    // While away every request is dropped without a word.
    ads.showInterstitialAd(AdMobAsV3::LoadingScreen::With);
    ads.showInterstitialAd();
    ads.loadInterstitialAd(AdMobAsV3::LoadMode::Wait);
    ads.showRewardAd();
    ads.showAdTop();
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_EQ(journal.size(), before);
    EXPECT_EQ(onStage("loadingAd"), nullptr);

    app.activate();
    EXPECT_TRUE(has("onActivate AdMob"));
    // The interstitial preloaded before the switch is still pending: the requests dropped in
    // between did not use it up.
    EXPECT_TRUE(ads.isInterstitialReady());
    EXPECT_TRUE(has("pending interstitial ready!"));

    app.exit();
    EXPECT_TRUE(has("onExiting AdMob"));
    const std::size_t exiting = journal.size();
    ads.showInterstitialAd();
    EXPECT_EQ(journal.size(), exiting);
}

TEST_F(AdMobAsV3Test, IsInterstitialReadySaysWhetherOneIsPending) {
    simulate();
    AdMobAsV3& ads = make();
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_TRUE(has("pending interstitial not ready!"));
    runFor(1000);
    EXPECT_TRUE(ads.isInterstitialReady());
    EXPECT_TRUE(has("pending interstitial ready!"));
}

TEST_F(AdMobAsV3Test, DeviceQuestionsComeFromTheDeviceFacts) {
    struct Case {
        double inches;
        bool tablet;
    };
    simulate();
    AdMobAsV3& ads = make();
    // The wrapper is built once, before the facts change, so each answer must be read afresh.
    // Seven inches is the inclusive limit: 6.99 is no tablet, 7.0 is one.
    for (const Case c :
         {Case{5.5, false}, Case{6.99, false}, Case{7.0, true}, Case{10.1, true}, Case{0, false}}) {
        rt::DeviceFacts device;
        device.screenInches = c.inches;
        rt::Application::instance().setDevice(device);
        EXPECT_DOUBLE_EQ(ads.getScreenInche(), c.inches);
        EXPECT_EQ(ads.isTablet(), c.tablet) << c.inches;
    }
}

TEST_F(AdMobAsV3Test, ADestroyedWrapperHearsNothingMore) {
    simulate();
    make();
    // Leaves a request with a loading screen under way, so that there is unfinished work when the
    // wrapper goes.
    wrapper->showInterstitialAd(AdMobAsV3::LoadingScreen::With);
    wrapper.reset();
    const std::size_t before = journal.size();
    rt::Application::instance().deactivate();
    rt::Application::instance().activate();
    // Gives leftover timers and notices four seconds to fire. The fixture's log listener is still
    // attached, so a late line would lengthen the journal.
    runFor(4000);
    EXPECT_EQ(journal.size(), before);
}

} // namespace
} // namespace game
