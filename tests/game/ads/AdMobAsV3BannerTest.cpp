/*
 * Drives the banner calls of AdMobAsV3 against a simulated ad service and checks what they leave
 * in the journal, in the events and on the stage. A test first calls simulate() with its options,
 * then make() for the object under test, and then lets time pass with runFor(), since a requested
 * banner and its strips appear when the load ends, not at the call. Within a test the local `ads`
 * is the AdMobAsV3 and hides the fixture's member, so `this->ads` means the simulated service.
 * Tests that loop over cases begin each pass with restart().
 */
#include "game/ads/AdMobAsV3.h"
#include "runtime/core/Application.h"
#include "runtime/core/Shape.h"
#include "tests/game/ads/AdsFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using ::testing::ElementsAre;

class AdMobAsV3BannerTest : public testing::AdsTest {
protected:
    // A name that is not on the stage gives an empty rectangle instead of a null access, so a
    // missing strip shows up as a failed size check.
    rt::Rectangle boundsOf(const char* name) {
        auto* object = onStage(name);
        return object ? object->getBounds(nullptr) : rt::Rectangle{};
    }
    // A higher index is drawn later and so lies on top. The named object must be on the stage.
    int indexOnStage(const char* name) { return stage().getChildIndex(onStage(name)); }
};

TEST_F(AdMobAsV3BannerTest, ALoadedBannerGetsItsStripsInStageUnits) {
    struct Case {
        bool top;
        double stripY;
        double lineY;
    };
    // A phone 1080 pixels high shows the 768-unit stage: m = 768 / 1080. The banner is 90 px
    // high, so the black strip is (90 + 16) m high and the line 8 m.
    const double m = 768.0 / 1080.0;
    // 106 px times 0.7111 is about 75.38 units for the strip, and 8 px is about 5.69 units for the
    // line.
    const double t = (90 + 16) * m;
    const double l = 8 * m;
    // At the top the line starts where the strip ends, at 75.38. At the bottom the strip starts at
    // 768 - 75.38 = 692.62 and the line lies above it, at 692.62 - 5.69 = 686.93.
    for (const Case c : {Case{true, 0, t}, Case{false, 768 - t, 768 - t - l}}) {
        SCOPED_TRACE(c.top ? "top" : "bottom");
        restart();
        auto options = keepFocus();
        options.screenHeightPixels = 1080;
        simulate(options);
        // Gives the order check below an object that was on the stage before the strips and must
        // stay under them.
        auto game = box(0, 0, 1280);
        stage().addChild(game);
        AdMobAsV3& ads = make();
        if (c.top)
            ads.showAdTop();
        else
            ads.showAdBottom();
        EXPECT_TRUE(has(c.top ? "->display ad top..." : "->display ad bottom center..."));
        EXPECT_EQ(onStage("bannerStrip"), nullptr) << "no strips before the banner has loaded";
        runFor(1000);
        EXPECT_TRUE(has("Banner Received"));
        // The 90 is the height that t is built on. 1800 px times 768 / 1080 is 1280 units, the
        // width expected of strip and line.
        EXPECT_TRUE(has("Banner Dimensions: 1800 x 90"));

        const rt::Rectangle strip = boundsOf("bannerStrip");
        const rt::Rectangle line = boundsOf("bannerLine");
        EXPECT_NEAR(strip.y, c.stripY, 1e-9);
        EXPECT_NEAR(strip.height, t, 1e-9);
        EXPECT_NEAR(line.y, c.lineY, 1e-9);
        EXPECT_NEAR(line.height, l, 1e-9);
        EXPECT_DOUBLE_EQ(strip.width, 1280);
        EXPECT_DOUBLE_EQ(line.width, 1280);
        EXPECT_LT(stage().getChildIndex(game.get()), indexOnStage("bannerStrip"));
        EXPECT_LT(indexOnStage("bannerStrip"), indexOnStage("bannerLine"));
        EXPECT_LT(indexOnStage("bannerLine"), indexOnStage(services::SimulatedAds::LAYER_NAME))
            << "the banner itself is drawn above its strips";
        EXPECT_TRUE(this->ads->bannerShowing());
        stage().removeChild(game.get());
    }
}

// The call stops at the warning, before anything is requested. The second that follows is long
// enough for a banner to arrive in the other tests, so its absence means that no load was started.
TEST_F(AdMobAsV3BannerTest, WithoutABannerIdThereIsNoBannerToShow) {
    simulate();
    AdMobAsV3& ads = make(AdMobAsV3::Preload::On, "", "");
    ads.showAdTop();
    EXPECT_TRUE(has("[WARNING] no banner Id set in constructor!"));
    EXPECT_FALSE(has("->display ad top..."));
    runFor(1000);
    EXPECT_FALSE(has("Banner Received"));
}

TEST_F(AdMobAsV3BannerTest, VisibilityBeforeAnyBannerComplainsOnlyWithoutAView) {
    struct Case {
        const char* bannerId;
        bool complains;
    };
    for (const Case c : {Case{"", true}, Case{BANNER_ID, false}}) {
        SCOPED_TRACE(c.bannerId);
        restart();
        simulate();
        AdMobAsV3& ads = make(AdMobAsV3::Preload::Off, "", c.bannerId);
        ads.setVisibility(true);
        EXPECT_TRUE(has("Toggle visibility."));
        EXPECT_EQ(has("cant change visibility - do you have an ad loaded?"), c.complains);
        // This asks for the view, not for a loaded banner: with an id there is a view to show, and
        // strips to go with it, although no banner was ever requested.
        EXPECT_EQ(this->ads->bannerViewShown(), !c.complains);
        EXPECT_EQ(onStage("bannerStrip") != nullptr, !c.complains);
    }
}

TEST_F(AdMobAsV3BannerTest, HidingAndShowingTakeTheStripsAlong) {
    simulate();
    AdMobAsV3& ads = make();
    ads.showAdTop();
    runFor(1000);
    // Without strips at this point the null checks after hiding would pass without proving
    // anything.
    ASSERT_NE(onStage("bannerStrip"), nullptr);

    ads.setVisibility(false);
    EXPECT_EQ(onStage("bannerStrip"), nullptr);
    EXPECT_EQ(onStage("bannerLine"), nullptr);
    EXPECT_FALSE(this->ads->bannerShowing());

    // The toggle starts from the state that setVisibility(false) left, so the first one shows the
    // banner and the second hides it again.
    ads.toggleAdVisibility();
    EXPECT_NE(onStage("bannerStrip"), nullptr);
    EXPECT_NE(onStage("bannerLine"), nullptr);
    EXPECT_TRUE(this->ads->bannerShowing());

    ads.toggleAdVisibility();
    EXPECT_FALSE(this->ads->bannerShowing());
    EXPECT_EQ(onStage("bannerStrip"), nullptr);
}

TEST_F(AdMobAsV3BannerTest, ABannerArrivingWhileHiddenKeepsItsStripsAway) {
    simulate();
    AdMobAsV3& ads = make();
    ads.showAdTop();
    runFor(1000);
    ads.setVisibility(false);
    ads.refreshAd();
    EXPECT_TRUE(has("Refreshing banner ad."));
    runFor(1000);
    // The second reception proves that the refresh did load a banner while hidden; the missing
    // strips are then due to the hidden state and not to a failed load.
    EXPECT_EQ(count("Banner Received"), 2);
    EXPECT_EQ(onStage("bannerStrip"), nullptr);
    ads.setVisibility(true);
    EXPECT_NE(onStage("bannerStrip"), nullptr);
    EXPECT_TRUE(this->ads->bannerShowing());
}

TEST_F(AdMobAsV3BannerTest, DestroyRemovesBannerAndStripsAndAShowBringsANewOne) {
    simulate();
    AdMobAsV3& ads = make();
    ads.showAdBottom();
    runFor(1000);
    // Marks the end of the journal so that the comparison sees just the lines of destroyAd(): the
    // event goes out between the two log lines, before the destruction is reported.
    const std::size_t from = journal.size();
    ads.destroyAd();
    EXPECT_THAT(std::vector(journal.begin() + long(from), journal.end()),
                ElementsAre("Destroying ad.**", "event:DESTROY_BANNER", "->ad destroyed"));
    EXPECT_EQ(onStage("bannerStrip"), nullptr);
    EXPECT_FALSE(this->ads->bannerShowing());

    // A destroyed view cannot be made visible; the strips of the old banner stay away.
    ads.setVisibility(true);
    EXPECT_TRUE(has("cant change visibility - do you have an ad loaded?"));
    EXPECT_EQ(onStage("bannerStrip"), nullptr);

    ads.showAdTop();
    runFor(1000);
    EXPECT_TRUE(this->ads->bannerShowing());
    // The first banner was at the bottom, so a strip at 0 belongs to the new request.
    EXPECT_DOUBLE_EQ(onStage("bannerStrip")->getBounds(nullptr).y, 0);
}

TEST_F(AdMobAsV3BannerTest, TappingTheBannerLeavesTheGameAndHidesIt) {
    simulate();
    AdMobAsV3& ads = make();
    ads.showAdTop();
    runFor(1000);
    // The player taps the middle of the banner.
    const rt::Rectangle banner =
        stage().getChildByName(services::SimulatedAds::LAYER_NAME)->getBounds(nullptr);
    stage().pointerDown({banner.x + banner.width / 2, banner.y + banner.height / 2});
    stage().pointerUp({banner.x + banner.width / 2, banner.y + banner.height / 2});
    // The application is inactive as soon as the tap ends, while the notices are looked for after
    // some time has run. The closing notice is expected after the return to the game.
    EXPECT_FALSE(rt::Application::instance().isActive());
    runFor(100);
    EXPECT_TRUE(has("Banner Opened"));
    EXPECT_TRUE(has("Banner Leave Application."));
    EXPECT_TRUE(has("event:LEAVE_APPLICATION"));
    EXPECT_FALSE(this->ads->bannerViewShown());

    rt::Application::instance().activate();
    runFor(100);
    EXPECT_TRUE(has("Banner Closed."));
}

// Unlike a failed interstitial, a failed banner sends no FAILED_LOAD: the event list of the whole
// journal is empty. The code in the log line is the one set in the options.
TEST_F(AdMobAsV3BannerTest, ABannerLoadErrorIsOnlyLogged) {
    auto options = keepFocus();
    options.banner = services::AdOutcome::Fail;
    options.failureCode = "2";
    simulate(options);
    AdMobAsV3& ads = make(AdMobAsV3::Preload::Off);
    ads.showAdTop();
    runFor(1000);
    EXPECT_TRUE(has("Error receiving banner ad, error code: 2"));
    EXPECT_TRUE(eventsFrom(0).empty());
    EXPECT_EQ(onStage("bannerStrip"), nullptr);
}

TEST_F(AdMobAsV3BannerTest, TheBannerDestroyDelayStartsAtOneSecond) {
    struct Case {
        int ms;
        bool waits;
    };
    // The counts of DESTROY_BANNER are 1, 2 and 1 over the three passes, which holds because
    // restart() empties the journal.
    for (const Case c : {Case{999, false}, Case{1000, true}, Case{0, false}}) {
        SCOPED_TRACE(c.ms);
        restart();
        simulate();
        AdMobAsV3& ads = make();
        ads.showAdTop();
        runFor(1000);
        ASSERT_TRUE(this->ads->bannerShowing());

        ads.timerHandlerEndDestroyBannerStart(c.ms);
        if (!c.waits) {
            EXPECT_EQ(count("event:DESTROY_BANNER"), 1);
            EXPECT_TRUE(has("failed starting timerHandlerEndDestroyBannerStart function because the delay is "
                            "below 1 second"));
            EXPECT_FALSE(this->ads->bannerShowing());
            // Long enough for a timer of either short delay to end, so the missing event shows
            // that none was started.
            runFor(3000);
            EXPECT_FALSE(has("event:TIMER_ENDED"));
            continue;
        }
        EXPECT_TRUE(has("start, timerHandlerEndDestroyBannerStart function"));
        // For 1000 ms this stops at 950, just before the end; the 50 ms that follow reach it.
        runFor(c.ms - 50);
        EXPECT_FALSE(has("event:DESTROY_BANNER"));
        EXPECT_TRUE(this->ads->bannerShowing());
        runFor(50);
        // The tick and the completion each end the delay: both events twice.
        EXPECT_EQ(count("end, timerHandlerEndDestroyBanner function"), 2);
        EXPECT_EQ(count("event:TIMER_ENDED"), 2);
        EXPECT_EQ(count("event:DESTROY_BANNER"), 2);
        EXPECT_FALSE(this->ads->bannerShowing());
        // The counts must stay at two: the timer does not start over.
        runFor(3000);
        EXPECT_EQ(count("event:TIMER_ENDED"), 2);
    }
}

} // namespace
} // namespace game
