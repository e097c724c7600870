/*
 * Drives the simulated adverts the way the game does: a test registers them with chosen options,
 * opens a context by type and sends it calls by name. Answers to calls come back at once, while
 * notices wait in the registry until a virtual frame delivers them into one shared list of
 * strings. A test therefore has to run a frame, or let time pass, before it reads that list. The
 * registry and the application are process-wide singletons, so the fixture resets the registry
 * before and after every test.
 */
#include "services/ads/SimulatedAds.h"

#include "runtime/core/Application.h"
#include "runtime/core/Scheduler.h"
#include "runtime/native/ExtensionRegistry.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace services {
namespace {

using ::testing::ElementsAre;

constexpr const char* UNIT = "ca-app-pub-3940256099942544/1033173712";

/// The simulated extension on the virtual clock, reached through the registry as the game does.
class SimulatedAdsTest : public rt::testing::RuntimeTest {
protected:
    rt::ExtensionRegistry& registry = rt::ExtensionRegistry::instance();
    std::shared_ptr<SimulatedAds> ads;
    std::vector<std::string> notices;

    void SetUp() override {
        registry.reset();
        // Notices stay pending until someone calls deliverPending. Doing it between virtual frames
        // is what makes `notices` fill up; without the hook the lists compared below would stay
        // empty.
        runtime.addBetweenFramesHook([] { rt::ExtensionRegistry::instance().deliverPending(); });
    }
    void TearDown() override {
        ads.reset();
        registry.reset();
    }

    // The returned share is kept so that a test can ask the simulation itself, for instance
    // interstitialShowing(), and compare that with what the calls answer.
    void simulate(SimulatedAdsOptions options = {}) { ads = registerSimulatedAds(std::move(options)); }

    /// A context of `type` whose notices go to `notices` as "CODE" or "CODE:level".
    std::shared_ptr<rt::ExtensionContext> open(const char* type) {
        // A type the extension does not know gives null. The listener is then left out and the
        // null handed on, so a test must check the result before calling through it.
        auto context = registry.createExtensionContext(SimulatedAds::EXTENSION_ID, type);
        if (context) {
            // The listener captures the fixture by pointer, so no notice may be delivered once the
            // fixture is gone; the reset in TearDown comes before that.
            context->addEventListener(rt::StatusEvent::STATUS, [this](rt::Event& e) {
                const auto& s = static_cast<rt::StatusEvent&>(e);
                notices.push_back(s.level().empty() ? s.code() : s.code() + ":" + s.level());
            });
        }
        return context;
    }

    // A value of another kind, including no value at all, counts as false instead of throwing as a
    // bare std::get would.
    static bool ok(const rt::ExtensionValue& v) { return std::get_if<bool>(&v) && std::get<bool>(v); }

    void runFor(double ms) {
        // Time moves in whole frames, so the run may overshoot by part of a frame. The small
        // allowance keeps rounding in the summed frame times from costing an extra frame when
        // now() ends a hair short of the target.
        const double until = rt::Scheduler::instance().now() + ms - 1e-6;
        while (rt::Scheduler::instance().now() < until)
            runtime.runVirtualFrame();
    }

    void click(rt::Point p) {
        stage().pointerDown(p);
        stage().pointerUp(p);
    }

    // Dereferences the lookup unchecked, so it may be used only once an advert has put the layer
    // on the stage. The layer stays there, empty, after its last advert is gone.
    rt::DisplayObjectContainer& layer() {
        return *stage().getChildByNameAs<rt::DisplayObjectContainer>(SimulatedAds::LAYER_NAME);
    }
};

TEST_F(SimulatedAdsTest, RegisteringAndRemovingTheExtension) {
    EXPECT_FALSE(registry.isSupported(SimulatedAds::EXTENSION_ID));
    simulate();
    EXPECT_TRUE(registry.isSupported(SimulatedAds::EXTENSION_ID));
    auto platform = open("admob");
    ASSERT_TRUE(platform);
    EXPECT_TRUE(ok(platform->call("isSupported", {})));
    EXPECT_EQ(open("video"), nullptr);
    EXPECT_TRUE(log.contains("unknown context type \"video\""));
    unregisterAds();
    EXPECT_FALSE(registry.isSupported(SimulatedAds::EXTENSION_ID));
}

TEST_F(SimulatedAdsTest, LoadsTakeTheirDelayAndEndAsTold) {
    struct Case {
        AdOutcome outcome;
        const char* unit;
        bool accepted;
        std::vector<std::string> notices;
    };
    // Fail and a malformed unit are both accepted and report their failure later as a notice.
    // Refuse is turned down by load itself and sends nothing. The last row asks for Load, yet the
    // badly formed unit id still makes it fail, with another code.
    const Case cases[] = {
        {AdOutcome::Load, UNIT, true, {"LOADED"}},
        {AdOutcome::Fail, UNIT, true, {"FAILED_TO_LOAD:3"}},
        {AdOutcome::Refuse, UNIT, false, {}},
        {AdOutcome::Load, "my-unit", true, {"FAILED_TO_LOAD:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // Each case needs a fresh registration, as the options are fixed when the extension is
        // registered and old notices would spoil the comparison.
        registry.reset();
        notices.clear();
        SimulatedAdsOptions options;
        options.interstitial = c.outcome;
        options.loadDelayMs = 5000;
        simulate(options);
        auto interstitial = open("interstitial");
        interstitial->call("create", {std::string(c.unit)});
        EXPECT_EQ(ok(interstitial->call("load", {})), c.accepted);
        // The two runs bracket the delay of 5000 ms: nothing may have arrived after 4900, and
        // everything must be there after 5100.
        runFor(4900);
        EXPECT_TRUE(notices.empty()) << "a slow network answers late";
        runFor(200);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(ok(interstitial->call("isLoaded", {})), c.notices == std::vector<std::string>{"LOADED"});
    }
}

TEST_F(SimulatedAdsTest, AnInterstitialCoversTheStageAndClosesWithItsButton) {
    simulate();
    auto interstitial = open("interstitial");
    interstitial->call("create", {std::string(UNIT)});
    EXPECT_FALSE(ok(interstitial->call("show", {}))) << "nothing loaded yet";
    interstitial->call("load", {});
    runFor(1000);
    ASSERT_TRUE(ok(interstitial->call("show", {})));
    EXPECT_FALSE(ok(interstitial->call("isLoaded", {}))) << "showing uses it up";
    auto& app = rt::Application::instance();
    // The focus is not lost inside the call to show: the application is still active here and
    // turns inactive with the next frame.
    EXPECT_TRUE(app.isActive());
    runtime.runVirtualFrame();
    EXPECT_FALSE(app.isActive()) << "the advert takes the focus";

    // Something the game adds later still lies under the advert.
    auto scene = box(0, 0, 2000);
    stage().addChild(scene);
    // A child added last would normally lie on top, so the layer has to return to the highest
    // index for the advert to stay above the game and receive the clicks.
    EXPECT_EQ(stage().getChildAt(stage().numChildren() - 1), &layer());

    auto* art = layer().getChildByNameAs<rt::DisplayObjectContainer>("testInterstitial");
    ASSERT_NE(art, nullptr);
    EXPECT_DOUBLE_EQ(art->width(), stage().stageWidth());
    // The bounds are used as stage coordinates, and half the width and height added to the corner
    // give the middle of the button.
    const rt::Rectangle button = art->getChildByName("closeButton")->getBounds(nullptr);
    click({button.x + button.width / 2, button.y + button.height / 2});
    // Closing gives the focus back within the click itself, while the CLOSED notice still needs
    // the frame below.
    EXPECT_TRUE(app.isActive());
    EXPECT_FALSE(ads->interstitialShowing());
    runtime.runVirtualFrame();
    EXPECT_THAT(notices, ElementsAre("LOADED", "OPENED", "CLOSED"));
    EXPECT_EQ(layer().numChildren(), 0);
}

TEST_F(SimulatedAdsTest, TappingAnAdvertLeavesTheApplication) {
    SimulatedAdsOptions options;
    // With the focus kept while the advert opens, the loss of activity checked further down can
    // only come from the tap.
    options.focus = FullScreenFocus::Keeps;
    simulate(options);
    auto interstitial = open("interstitial");
    interstitial->call("create", {std::string(UNIT)});
    interstitial->call("load", {});
    runFor(1000);
    interstitial->call("show", {});
    runtime.runVirtualFrame();
    EXPECT_TRUE(rt::Application::instance().isActive()) << "this advert keeps the focus";
    // The middle of the stage is on the advert but away from its close button, so this counts as a
    // tap on the advert and must not close it.
    click({stage().stageWidth() / 2, stage().stageHeight() / 2});
    EXPECT_FALSE(rt::Application::instance().isActive());
    runtime.runVirtualFrame();
    EXPECT_THAT(notices, ElementsAre("LOADED", "OPENED", "LEFT_APPLICATION"));
    EXPECT_TRUE(ads->interstitialShowing()) << "the advert is still there on return";
}

TEST_F(SimulatedAdsTest, TheBannerFollowsItsViewAndComesBackAfterDestroy) {
    struct Case {
        const char* vertical;
        double y;
    };
    // On a stage 768 high, a banner of 50 sits at y = 0 for "top" and at 768 - 50 = 718 for
    // "bottom".
    for (const Case c : {Case{"top", 0}, Case{"bottom", 768 - 50}}) {
        SCOPED_TRACE(c.vertical);
        registry.reset();
        notices.clear();
        SimulatedAdsOptions options;
        options.bannerHeightPixels = 50;
        simulate(options);
        auto banner = open("banner");
        EXPECT_FALSE(ok(banner->call("show", {}))) << "no view before create";
        banner->call("create", {std::string(UNIT), std::string("SMART_BANNER")});
        banner->call("load", {});
        banner->call("align", {std::string("center"), std::string(c.vertical)});
        // Showing before the load has ended is accepted and remembered: the banner is not visible
        // yet, but appears by itself once loaded, without a second show.
        EXPECT_TRUE(ok(banner->call("show", {})));
        EXPECT_FALSE(ads->bannerShowing());
        runFor(1000);
        EXPECT_TRUE(ads->bannerShowing());
        EXPECT_DOUBLE_EQ(std::get<double>(banner->call("width", {})), 1280);
        EXPECT_DOUBLE_EQ(std::get<double>(banner->call("height", {})), 50);
        const rt::Rectangle bounds = layer().getBounds(nullptr);
        EXPECT_NEAR(bounds.y, c.y, 1e-9);

        EXPECT_TRUE(ok(banner->call("hide", {})));
        EXPECT_FALSE(ads->bannerShowing());
        banner->call("destroy", {});
        EXPECT_FALSE(ok(banner->call("show", {}))) << "a destroyed view shows nothing";
        // A load is enough to bring the view back after destroy; create is not called again. As
        // before, show is accepted first and the banner appears when the load ends.
        banner->call("load", {});
        EXPECT_TRUE(ok(banner->call("show", {})));
        runFor(1000);
        EXPECT_TRUE(ads->bannerShowing());
        EXPECT_THAT(notices, ElementsAre("LOADED", "LOADED"));
    }
}

TEST_F(SimulatedAdsTest, ARewardedVideoPaysOutWhenItHasPlayed) {
    SimulatedAdsOptions options;
    options.focus = FullScreenFocus::Keeps;
    options.rewardedVideoMs = 3000;
    options.rewardAmount = 2.5;
    options.rewardType = "gold";
    simulate(options);
    auto rewarded = open("rewarded");
    rewarded->call("create", {std::string(UNIT)});
    rewarded->call("load", {std::string(UNIT)});
    runFor(1000);
    ASSERT_TRUE(ok(rewarded->call("show", {})));
    // 2900 ms is just short of the 3000 ms video, so no reward may be out yet; the next 200 ms
    // take it past the end.
    runFor(2900);
    EXPECT_THAT(notices, ElementsAre("LOADED", "OPENED", "VIDEO_STARTED"));
    runFor(200);
    ads->closeRewarded();
    runtime.runVirtualFrame();
    // The reward carries amount and type joined by a comma, and it has to come before CLOSED.
    EXPECT_THAT(notices, ElementsAre("LOADED", "OPENED", "VIDEO_STARTED", "REWARDED:2.5,gold", "CLOSED"));
}

TEST_F(SimulatedAdsTest, ADisposedContextTakesItsAdvertAlong) {
    simulate();
    auto interstitial = open("interstitial");
    interstitial->call("create", {std::string(UNIT)});
    interstitial->call("load", {});
    runFor(1000);
    interstitial->call("show", {});
    runtime.runVirtualFrame();
    ASSERT_EQ(layer().numChildren(), 1);
    // Disposing works at once, with no frame in between: the advert leaves the layer, the focus
    // returns, and later calls on the context answer with no value.
    interstitial->dispose();
    EXPECT_EQ(layer().numChildren(), 0);
    EXPECT_TRUE(rt::Application::instance().isActive()) << "the focus it took comes back";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(interstitial->call("isLoaded", {})));
}

} // namespace
} // namespace services
