/*
 * Plays interstitial requests through AdMobAsV3 and follows them to an advert or a failure. With a
 * loading screen the outcome falls after 72 frames, without one inside the call itself, and in
 * wait mode a timer looks once a second for an advert that is still loading. Requests that come to
 * their outcome within seven seconds of start-up or of an activation are refused, which is why
 * many tests first run 7100 ms. Notices of opening and closing arrive with the next frame, so a
 * frame is run before they are checked. The static count interstialShowedUp is shared by these
 * paths and stops loading at eight.
 */
#include "game/ads/AdMobAsV3.h"
#include "runtime/core/Application.h"
#include "runtime/core/MovieClip.h"
#include "tests/game/ads/AdsFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using ::testing::ElementsAre;
using LoadingScreen = AdMobAsV3::LoadingScreen;
using LoadMode = AdMobAsV3::LoadMode;

/// Frames of the loading screen at 24 frames a second: three seconds.
constexpr int LOADING_FRAMES = 72;

class AdMobAsV3InterstitialTest : public testing::AdsTest {
protected:
    // Looks the screen up anew at each call, because it leaves the stage while tests run. The
    // result is null both when it is gone and when the object is no MovieClip.
    rt::MovieClip* loading() { return dynamic_cast<rt::MovieClip*>(onStage("loadingAd")); }
    /// The horizontal scale of the loading screen's bar; -1 without a loading screen.
    double barScale() {
        // The bar sits two levels down, in "loadbar" inside the loading screen. If a level is
        // missing the result is -1, which cannot be mistaken for an empty bar at scale 0.
        auto* loadbar =
            loading() ? loading()->getChildByNameAs<rt::DisplayObjectContainer>("loadbar") : nullptr;
        auto* bar = loadbar ? loadbar->getChildByName("bar") : nullptr;
        return bar ? bar->scaleX() : -1;
    }
    /// Runs until the simulated interstitial is up, then one frame more for its notices.
    void runUntilShowing() {
        // A failed ASSERT leaves just this helper, not the test that called it. Here `ads` is the
        // fixture's simulated service, since no local hides it.
        ASSERT_TRUE(runUntil([&] { return ads->interstitialShowing(); }));
        runtime.runVirtualFrame();
    }
};

TEST_F(AdMobAsV3InterstitialTest, TheLoadingScreenLeadsToTheInterstitialAndEverythingFadesAfterIt) {
    simulate(services::SimulatedAdsOptions{}); // full-screen adverts take the focus, as on a phone
    AdMobAsV3& ads = make();
    ads.showAdTop();
    runFor(8000);

    ads.showInterstitialAd(LoadingScreen::With);
    // This line is in the journal right after the request, although the advert comes up 72 frames
    // later. To learn whether an advert is visible, ask interstitialShowing().
    EXPECT_TRUE(has("pending interstitial showed!"));
    EXPECT_TRUE(has("event:DESTROY_BANNER")) << "every interstitial request removes the banner";
    ASSERT_NE(loading(), nullptr);
    EXPECT_DOUBLE_EQ(loading()->width(), stage().stageWidth());
    EXPECT_DOUBLE_EQ(loading()->height(), stage().stageHeight());
    EXPECT_EQ(stage().objectUnder({20, 20}), loading())
        << "the loading screen takes the taps meant for the game";

    // After 71 of 72 frames the bar stands at 71 / 72, about 0.986, and nothing shows yet; the
    // next frame completes the count and brings the advert.
    runFrames(LOADING_FRAMES - 1);
    EXPECT_NEAR(barScale(), double(LOADING_FRAMES - 1) / LOADING_FRAMES, 1e-9);
    EXPECT_FALSE(this->ads->interstitialShowing());
    runtime.runVirtualFrame();
    EXPECT_TRUE(this->ads->interstitialShowing());
    EXPECT_EQ(AdMobAsV3::interstialShowedUp, 1);

    runtime.runVirtualFrame();
    EXPECT_TRUE(has("Interstitial Opened"));
    EXPECT_TRUE(has("event:SCREEN_PRESENTED"));
    EXPECT_TRUE(has("Adding black transition scene"));
    ASSERT_NE(onStage("transitionRec"), nullptr);
    // The black scene lies above the loading screen, so it still covers the stage while that fades
    // out beneath it.
    EXPECT_LT(stage().getChildIndex(loading()), stage().getChildIndex(onStage("transitionRec")));
    EXPECT_FALSE(loading()->getChildByName("loadbar")->visible()) << "the progress bar goes under the advert";
    EXPECT_TRUE(has("onDeactivate AdMob")) << "the advert took the focus";

    this->ads->closeInterstitial();
    runtime.runVirtualFrame();
    EXPECT_TRUE(has("onActivate AdMob"));
    EXPECT_TRUE(has("Interstitial Closed."));
    EXPECT_TRUE(has("event:SCREEN_DISMISSED"));
    EXPECT_TRUE(has("preloading next interstitial"));
    EXPECT_NE(loading(), nullptr) << "the loading screen fades for half a second";
    // 600 ms is past the half second of the loading screen's fade. With the 1500 ms that follow,
    // 2100 ms have gone by and the black scene has left too.
    runFor(600);
    EXPECT_EQ(loading(), nullptr);
    ASSERT_NE(onStage("transitionRec"), nullptr) << "the black scene fades for a second and a half";
    runFor(1500);
    EXPECT_EQ(onStage("transitionRec"), nullptr);
    EXPECT_FALSE(has("transitionRec doesnt exist"));
    // One reception is the preload of make(), the other the preload that the close started.
    EXPECT_EQ(count("Interstitial Received"), 2) << "the next one was preloaded";
}

TEST_F(AdMobAsV3InterstitialTest, WithoutTheLoadingScreenItShowsAtOnceOrRefuses) {
    simulate();
    AdMobAsV3& ads = make();
    runFor(1000);
    ads.showInterstitialAd();
    EXPECT_TRUE(has("interstitial not ready or loadinterstitial was set autodisplay to true"));
    // The banner goes even though the request is refused. No TIMER_ENDED follows, because without
    // a loading screen there is no count to end.
    EXPECT_THAT(eventsFrom(0), ElementsAre("DESTROY_BANNER", "FAILED_LOAD")) << "within 7 s of start-up";

    // 1000 + 6100 = 7100 ms, just past the seven seconds.
    runFor(6100);
    ads.showInterstitialAd();
    EXPECT_TRUE(this->ads->interstitialShowing());
    runtime.runVirtualFrame();
    this->ads->closeInterstitial();
    runtime.runVirtualFrame();
    EXPECT_TRUE(has("event:SCREEN_DISMISSED"));
    // Without a loading screen the black scene waits half a second, then fades for a second and a half.
    runFor(1900);
    EXPECT_NE(onStage("transitionRec"), nullptr);
    // 1900 + 200 = 2100 ms, so the end of wait and fade at 2000 ms falls between the two checks.
    runFor(200);
    EXPECT_EQ(onStage("transitionRec"), nullptr);
}

TEST_F(AdMobAsV3InterstitialTest, TheGracePeriodIsCountedFromTheLastActivation) {
    struct Case {
        double requestAfterActivation;
        bool shown;
        double outcomeAfterActivation;
    };
    // The period is judged when the loading screen ends, not at the request. 2000 + 3000 = 5000 ms
    // is inside the seven seconds and fails; 5000 + 3000 = 8000 ms is outside and shows, although
    // the request itself came too early.
    for (const Case c : {Case{2000, false, 5000}, Case{5000, true, 8000}}) {
        SCOPED_TRACE(c.requestAfterActivation);
        restart();
        simulate();
        AdMobAsV3& ads = make();
        // Lets the period after start-up run out first, so that a refusal can come from the
        // activation alone.
        runFor(8000);
        auto& app = rt::Application::instance();
        app.deactivate();
        runFor(2000);
        app.activate();
        const double activation = now();
        runFor(c.requestAfterActivation);

        double outcome = -1;
        ads.addEventListener(AdMobAsV3::FAILED_LOAD, [&](rt::Event&) { outcome = now(); });
        ads.showInterstitialAd(LoadingScreen::With);
        ASSERT_TRUE(runUntil([&] { return outcome >= 0 || this->ads->interstitialShowing(); }));
        // The listener notes the time of a failure. For an advert that came up, the time is taken
        // here, right after the wait ends.
        if (this->ads->interstitialShowing())
            outcome = now();
        EXPECT_EQ(this->ads->interstitialShowing(), c.shown);
        // The tolerance of 50 ms leaves room for one frame, 1000 / 24 = 41.7 ms.
        EXPECT_NEAR(outcome - activation, c.outcomeAfterActivation, 50);
        if (!c.shown) {
            EXPECT_EQ(indexOf("event:TIMER_ENDED"), indexOf("event:FAILED_LOAD") + 1);
        }
        this->ads->closeInterstitial();
    }
}

TEST_F(AdMobAsV3InterstitialTest, TheLoadingScreenCountsForegroundTimeOnly) {
    simulate();
    AdMobAsV3& ads = make();
    runFor(8000);
    ads.showInterstitialAd(LoadingScreen::With);
    runFrames(24);
    EXPECT_NEAR(barScale(), 24.0 / LOADING_FRAMES, 1e-9);

    rt::Application::instance().deactivate();
    // More than three times the length of the count, so a bar that ran on in the background would
    // have finished long ago.
    runFor(10000);
    EXPECT_NEAR(barScale(), 24.0 / LOADING_FRAMES, 1e-9);
    EXPECT_FALSE(has("event:FAILED_LOAD"));
    rt::Application::instance().activate();

    // 24 + 47 = 71 frames in the foreground, one short of the end.
    runFrames(LOADING_FRAMES - 24 - 1);
    EXPECT_FALSE(has("event:FAILED_LOAD"));
    EXPECT_NE(loading(), nullptr);
    runtime.runVirtualFrame();
    // Two seconds after the return the grace period still runs: no advert.
    EXPECT_THAT(eventsFrom(0), ElementsAre("DESTROY_BANNER", "FAILED_LOAD", "TIMER_ENDED"));
    EXPECT_FALSE(this->ads->interstitialShowing());
    // The loading screen waits half a second, fades for two, then goes.
    runFor(2400);
    EXPECT_NE(loading(), nullptr);
    runFor(200);
    EXPECT_EQ(loading(), nullptr);
    // No advert came up, so no black scene was added, and its removal finds nothing.
    EXPECT_TRUE(has("transitionRec doesnt exist"));
}

TEST_F(AdMobAsV3InterstitialTest, TheNinthInterstitialOfARunIsNeverLoaded) {
    auto options = keepFocus();
    // A short load keeps the nine rounds brief; the next interstitial must be ready before each
    // show.
    options.loadDelayMs = 100;
    simulate(options);
    AdMobAsV3& ads = make();
    runFor(7100);
    for (int shown = 1; shown <= 8; ++shown) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(runUntil([&] { return ads.isInterstitialReady(); }));
        ads.showInterstitialAd();
        runUntilShowing();
        this->ads->closeInterstitial();
        // Taken after the close but before the frame that delivers its notices, so the comparison
        // sees the events of this close and none of the opening.
        const std::size_t closing = journal.size();
        runtime.runVirtualFrame();
        EXPECT_EQ(AdMobAsV3::interstialShowedUp, shown);
        if (shown < 8) {
            EXPECT_THAT(eventsFrom(closing), ElementsAre("SCREEN_DISMISSED"));
        } else {
            // The preload after the eighth close is refused right after the dismissal.
            EXPECT_THAT(eventsFrom(closing), ElementsAre("SCREEN_DISMISSED", "FAILED_LOAD"));
            EXPECT_GT(indexOf("reached Maximum Interstitial Limit"),
                      indexOf("Interstitial Closed.", int(closing)));
        }
    }
    // Fifty times the load delay: a ninth interstitial would have arrived by now had it been
    // requested.
    runFor(5000);
    EXPECT_EQ(count("Interstitial Received"), 8);

    const std::size_t later = journal.size();
    // Beyond the cap a request still runs its three-second loading screen and then fails, in the
    // usual order of events.
    ads.showInterstitialAd(LoadingScreen::With);
    runFor(3100);
    EXPECT_THAT(eventsFrom(later), ElementsAre("DESTROY_BANNER", "FAILED_LOAD", "TIMER_ENDED"));
    EXPECT_FALSE(this->ads->interstitialShowing());

    ads.loadInterstitialAd(LoadMode::Preload);
    // The first refusal is the preload after the eighth close, the second this call. The request
    // with the loading screen added none.
    EXPECT_EQ(count("reached Maximum Interstitial Limit"), 2);
    EXPECT_EQ(AdMobAsV3::interstialShowedUp, 8);
}

TEST_F(AdMobAsV3InterstitialTest, DismissalIsSentBeforeTheNextPreloadStarts) {
    simulate();
    AdMobAsV3& ads = make();
    // Starts as true so that the test fails if the listener never runs. The listener looks into
    // the journal while the event is being sent, which shows what a game's own listener would
    // find.
    bool loadingWhenDismissed = true;
    ads.addEventListener(AdMobAsV3::SCREEN_DISMISSED,
                         [&](rt::Event&) { loadingWhenDismissed = has("preloading next interstitial"); });
    runFor(7100);
    ads.showInterstitialAd();
    runUntilShowing();
    this->ads->closeInterstitial();
    runtime.runVirtualFrame();
    EXPECT_FALSE(loadingWhenDismissed);
    EXPECT_LT(indexOf("event:SCREEN_DISMISSED"), indexOf("preloading next interstitial"));
    runFor(1000);
    EXPECT_TRUE(ads.isInterstitialReady());
}

// Each path may send other events first, such as DESTROY_BANNER, so just the last two are
// compared: the failure, then the end of the timer.
TEST_F(AdMobAsV3InterstitialTest, FailureIsSentBeforeTimerEndedOnEveryPath) {
    struct Case {
        const char* name;
        std::function<void(AdMobAsV3&)> play;
    };
    const Case cases[] = {
        {"loading screen without an advert",
         [this](AdMobAsV3& ads) {
             this->ads->setOutcome(services::AdKind::Interstitial, services::AdOutcome::Refuse);
             ads.loadInterstitialAd(LoadMode::Preload); // refused at once
             ads.showInterstitialAd(LoadingScreen::With);
             runFor(3100);
         }},
        {"wait timer running out",
         [this](AdMobAsV3& ads) {
             // An advert that needs 60 seconds cannot arrive within the limit of two. The timer
             // ticks at 1000 and 2000 ms, hence two "not ready" lines after 2100 ms.
             this->ads->setLoadDelay(60000);
             ads.loadInterstitialAd(LoadMode::Wait, 2);
             runFor(2100);
             EXPECT_EQ(count("timer interstitial not ready"), 2);
             EXPECT_TRUE(has("Timer interstitial ended"));
         }},
        {"activation while the wait timer runs",
         [this](AdMobAsV3& ads) {
             this->ads->setLoadDelay(60000);
             // A limit of 0 means none, so five seconds away give five extensions and no end. It
             // is the activation that stops the timer and sends both events.
             ads.loadInterstitialAd(LoadMode::Wait, 0);
             rt::Application::instance().deactivate();
             runFor(5100);
             EXPECT_EQ(count("timer is extended"), 5);
             EXPECT_FALSE(has("event:TIMER_ENDED")) << "a timer without a limit waits while the game is away";
             rt::Application::instance().activate();
             runFor(2000);
             EXPECT_FALSE(has("timer interstitial not ready")) << "activation stopped the timer";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        simulate();
        // Nothing is preloaded, since the wait mode would otherwise find an interstitial ready and
        // take the path that shows it.
        AdMobAsV3& ads = make(AdMobAsV3::Preload::Off);
        runFor(7100);
        const std::size_t from = journal.size();
        c.play(ads);
        const auto events = eventsFrom(from);
        // Keeps `events.end() - 2` inside the list when a path sent fewer events than expected.
        ASSERT_GE(events.size(), 2u);
        EXPECT_THAT(std::vector(events.end() - 2, events.end()), ElementsAre("FAILED_LOAD", "TIMER_ENDED"));
    }
}

TEST_F(AdMobAsV3InterstitialTest, ALoadErrorTakesTheLoadingScreenDownAtOnce) {
    auto options = keepFocus();
    options.interstitial = services::AdOutcome::Fail;
    options.loadDelayMs = 2000;
    simulate(options);
    AdMobAsV3& ads = make(AdMobAsV3::Preload::Off);
    runFor(7100);
    ads.loadInterstitialAd(LoadMode::Preload);
    ads.showInterstitialAd(LoadingScreen::With);
    // The load fails 2000 ms after its start, before the three-second count ends. The checks at
    // 1900 and 2100 ms lie on either side of that moment.
    runFor(1900);
    EXPECT_NE(loading(), nullptr);
    runFor(200);
    EXPECT_TRUE(has("ERROR receiving Interstitial Ad, error code: '3'"));
    EXPECT_EQ(loading(), nullptr);
    // Runs past the point where the count would have ended; a second FAILED_LOAD or a TIMER_ENDED
    // would show up in the list.
    runFor(3000);
    EXPECT_THAT(eventsFrom(0), ElementsAre("DESTROY_BANNER", "FAILED_LOAD")) << "its count stopped with it";
}

TEST_F(AdMobAsV3InterstitialTest, TheWaitModeShowsTheInterstitialWhenItArrives) {
    auto options = keepFocus();
    options.loadDelayMs = 2500;
    simulate(options);
    AdMobAsV3& ads = make(AdMobAsV3::Preload::Off);
    runFor(7100);
    ads.loadInterstitialAd(LoadMode::Wait, 10);
    // Ticks at 1000 and 2000 ms find nothing, as the load takes 2500. By 3100 ms the advert must
    // be up, well within the limit of ten seconds.
    runFor(2100);
    EXPECT_EQ(count("timer interstitial not ready"), 2);
    EXPECT_FALSE(this->ads->interstitialShowing());
    runFor(1000);
    EXPECT_TRUE(this->ads->interstitialShowing());
    EXPECT_LT(indexOf("pending interstitial showed!"), indexOf("timer interstitial stopped"));
    // Passes the ten-second limit to show that the timer stopped for good.
    runFor(12000);
    EXPECT_FALSE(has("Timer interstitial ended"));
}

TEST_F(AdMobAsV3InterstitialTest, TheWaitModeWithOneReadyShowsItThreeSecondsLater) {
    simulate();
    AdMobAsV3& ads = make();
    runFor(7100);
    ads.loadInterstitialAd(LoadMode::Wait);
    EXPECT_TRUE(has("interstitial ready"));
    // 2900 and 3100 ms lie on either side of the three-second delay.
    runFor(2900);
    EXPECT_FALSE(this->ads->interstitialShowing());
    runFor(200);
    EXPECT_TRUE(this->ads->interstitialShowing());
    EXPECT_EQ(AdMobAsV3::interstialShowedUp, 1);
}

TEST_F(AdMobAsV3InterstitialTest, TheWaitTimerIsExtendedWhileTheGameIsAway) {
    auto options = keepFocus();
    options.loadDelayMs = 60000;
    simulate(options);
    AdMobAsV3& ads = make(AdMobAsV3::Preload::Off);
    runFor(7100);
    ads.loadInterstitialAd(LoadMode::Wait, 2);
    runFor(1000);
    EXPECT_EQ(count("timer interstitial not ready"), 1);
    rt::Application::instance().deactivate();
    // One second had counted before the game went away. Three more make four, twice the limit, yet
    // the timer has not ended, because seconds away extend it.
    runFor(3100);
    EXPECT_EQ(count("timer is extended"), 3);
    EXPECT_FALSE(has("Timer interstitial ended"));
    const std::size_t back = journal.size();
    rt::Application::instance().activate();
    // The activation stops the latest timer.
    EXPECT_THAT(eventsFrom(back), ElementsAre("FAILED_LOAD", "TIMER_ENDED"));
    runFor(5000);
    EXPECT_FALSE(has("Timer interstitial ended"));
}

TEST_F(AdMobAsV3InterstitialTest, AutoDisplayRequestsCountTowardsTheCapAndShowNothing) {
    simulate();
    AdMobAsV3& ads = make(AdMobAsV3::Preload::Off);
    ads.loadInterstitialAd(LoadMode::AutoDisplay);
    // The count goes up at the request, before the advert has loaded, so it is not a count of
    // adverts seen.
    EXPECT_EQ(AdMobAsV3::interstialShowedUp, 1);
    // Runs past the seven seconds, so the early refusal cannot be why nothing shows.
    runFor(8000);
    EXPECT_TRUE(has("Interstitial Received"));
    EXPECT_FALSE(this->ads->interstitialShowing());

    this->ads->setOutcome(services::AdKind::Interstitial, services::AdOutcome::Refuse);
    ads.loadInterstitialAd(LoadMode::AutoDisplay);
    EXPECT_EQ(AdMobAsV3::interstialShowedUp, 1) << "a refused request is not counted";
    EXPECT_TRUE(has("event:FAILED_LOAD"));
}

TEST_F(AdMobAsV3InterstitialTest, TappingTheInterstitialLeavesTheGameAndPreloadsOnReturn) {
    simulate();
    AdMobAsV3& ads = make();
    runFor(7100);
    ads.showInterstitialAd();
    runUntilShowing();
    this->ads->tapInterstitial();
    EXPECT_FALSE(rt::Application::instance().isActive());
    runtime.runVirtualFrame();
    EXPECT_TRUE(has("Leave Application."));
    EXPECT_TRUE(has("event:LEAVE_APPLICATION"));
    rt::Application::instance().activate();
    // Returning to the game does not close the advert; the dismissal and the next preload are
    // expected after this close.
    this->ads->closeInterstitial();
    runtime.runVirtualFrame();
    EXPECT_TRUE(has("event:SCREEN_DISMISSED"));
    runFor(1000);
    EXPECT_TRUE(ads.isInterstitialReady());
}

TEST_F(AdMobAsV3InterstitialTest, EachLoadingPictureHasItsBarAndHidesItUnderTheAdvert) {
    struct Case {
        const char* name;
        void (AdMobAsV3::*show)(LoadingScreen);
        std::vector<const char*> parts;
    };
    // The three methods differ in the picture they put up. The third has two texts besides the
    // bar, and they must vanish with it.
    const Case cases[] = {
        {"LoadingMc", &AdMobAsV3::showInterstitialAd, {"loadbar"}},
        {"LoadingMc2", &AdMobAsV3::showInterstitialAd2, {"loadbar"}},
        {"LoadingMc3", &AdMobAsV3::showInterstitialAd3, {"loadbar", "loading_txt", "wait_txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        simulate();
        AdMobAsV3& ads = make();
        runFor(7100);
        (ads.*c.show)(LoadingScreen::With);
        ASSERT_NE(loading(), nullptr);
        for (const char* part : c.parts)
            ASSERT_NE(loading()->getChildByName(part), nullptr) << part;
        runUntilShowing();
        for (const char* part : c.parts)
            EXPECT_FALSE(loading()->getChildByName(part)->visible()) << part;
        EXPECT_TRUE(loading()->getChildAt(0)->visible()) << "the picture itself stays";
        this->ads->closeInterstitial();
    }
}

} // namespace
} // namespace game
