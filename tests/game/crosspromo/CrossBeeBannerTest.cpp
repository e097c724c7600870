// The banners of other games: the strip and the carousel built from the prefetched campaign,
// their reports, the tile that opens a store page (with and without the grown-up check), and the
// banner clip placed in the editor.

#include "game/crosspromo/CrossBeeBanner.h"

#include "game/app/Crossbee.h"
#include "game/crosspromo/construct/Frame1.h"
#include "runtime/text/TextField.h"
#include "tests/game/crosspromo/support/ClientFixture.h"

#include <gmock/gmock.h>

namespace game::crosspromo {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using tools::crosspromo::AnswerMode;
using tools::crosspromo::RouteGroup;

// Exercises the banner client against a development service and checks three things: the display
// tree it builds, the requests the service receives and the events it raises. A test starts the
// client, calls showStrip(), which asks for a banner inside `parent` and runs frames until it is
// built, and then reads the result through banner() and received(). A show builds from the
// campaign already fetched and fetches another, so a test that shows twice settles in between. The
// client is reached through the static CrossBee, which is why the table-driven tests forget and
// restart it for each case.
class CrossBeeBannerTest : public test::ClientTest {
protected:
    // googletest creates a new fixture object for each test, so each test gets its own empty
    // parent and child counts on it start from nothing.
    std::shared_ptr<rt::Sprite> parent = std::make_shared<rt::Sprite>();

    // googletest calls only the most derived SetUp, so the base one has to be called by hand; it
    // comes first, before the stage is used.
    void SetUp() override {
        ClientTest::SetUp();
        parent->setName("overlay");
        stage().addChild(parent);
    }
    CrossBeeBanner& banner() { return CrossBee::banner(); }
    /// The leave overlay's call at its design size.
    void showStrip(const std::string& type = "horizontal", double thumb = 235) {
        // The vertical numbers are the horizontal ones with the axes swapped: 800 x 270 becomes
        // 270 x 800, and the content area 64, 12, 724, 248 becomes 12, 64, 248, 724.
        if (type == "vertical")
            CrossBee::show(type, 0, 0, 270, 800, *parent, 12, 64, 248, 724, thumb);
        else
            CrossBee::show(type, 230, 459, 800, 270, *parent, 64, 12, 724, 248, thumb);
        // At 24 frames a second three frames last 125 ms, while two would last only 83 ms and end
        // before the banner is built.
        runFrames(3); // past the 100 ms delay
    }
    // Runs frames until no tile lacks its picture. With no tiles the loop body is skipped and the
    // condition holds at once, so a test should first check that a banner was built.
    void pictures() {
        framesUntil([&] {
            for (const auto& tile : banner().icons())
                if (!tile->hasPicture())
                    return false;
            return true;
        });
    }
    int index() { return banner().carouselIndex(); }
    // Both pointers are dereferenced unchecked: a carousel must be built and must have a child of
    // that name.
    rt::DisplayObject& carouselChild(const char* name) { return *banner().carousel()->getChildByName(name); }
    // Sends a whole click without running a frame, so the carousel's clock and pause stand still
    // meanwhile and frame counts taken around a press stay exact.
    void press(const rt::DisplayObject& button) {
        const auto p = centreOf(button);
        stage().pointerMove(p);
        stage().pointerDown(p);
        stage().pointerUp(p);
    }
    /// The game ids of the reported carousel impressions, in order.
    std::vector<std::string> carouselImpressions() {
        std::vector<std::string> ids;
        // Strips report to this same route, but with a list of campaigns, so only reports that
        // carry a game_id are collected.
        for (const auto& r : received("sendData/impression"))
            if (r.fields.count("game_id"))
                ids.push_back(r.fields.at("game_id"));
        return ids;
    }
};

TEST_F(CrossBeeBannerTest, AShowBeforeAnyCampaignBuildsNothingButFetchesOneForTheNextShow) {
    // A failed auth brings no campaign with it, which leaves the first show with nothing to build
    // from.
    service->setMode(RouteGroup::Auth, AnswerMode::Error);
    CrossBee::init(test::kGameKey);
    settleAll();
    showStrip();
    EXPECT_EQ(banner().bannerContainer(), nullptr);
    // The fetched campaign waits in dataNextLoaded. The next show builds from it, and from then on
    // it is found in dataLoaded, which the tile check below compares against.
    ASSERT_TRUE(settle([&] { return banner().dataNextLoaded().has_value(); }));
    EXPECT_EQ(received("campaign/view").size(), 1u);
    EXPECT_EQ(received("campaign/view")[0].fields.at("key"), test::kGameKey);
    showStrip();
    ASSERT_NE(banner().bannerContainer(), nullptr);
    ASSERT_EQ(banner().icons().size(), 3u);
    EXPECT_EQ(banner().icons()[0]->game_id(), banner().dataLoaded()->games[0].game_id);
    EXPECT_TRUE(settle([&] { return received("campaign/view").size() == 2; }))
        << "every show fetches the next campaign";
}

// Checks the strip's geometry for a given and for a computed thumb size, then the impressions that
// the builds sent.
TEST_F(CrossBeeBannerTest, TheStripLaysThreeTilesOnItsBackdropAndReportsThem) {
    struct Case {
        std::string type;
        double thumb, expectedThumb;
        rt::Point first, third;
    };
    // The space left over is split into four equal gaps: (724 - 3 * 235) / 4 = 4.75, so the third
    // tile starts at 2 * 239.75 + 4.75 = 484.25. Across the strip a tile is centred: (248 - 235) /
    // 2 = 6.5. A thumb of 0 asks for the largest tile that leaves 5 units in all, 719 / 3 =
    // 239.67, with gaps of 1.25.
    const Case cases[] = {
        {"horizontal", 235, 235, {4.75, 6.5}, {2 * 239.75 + 4.75, 6.5}},
        {"horizontal",
         0,
         (724 - 5) / 3.0,
         {1.25, (248 - (724 - 5) / 3.0) / 2},
         {2 * (719 / 3.0 + 1.25) + 1.25, (248 - 719 / 3.0) / 2}},
        {"vertical", 235, 235, {6.5, 4.75}, {6.5, 2 * 239.75 + 4.75}},
    };
    for (const Case& c : cases) {
        // Drops the client of the previous case but not the service's record of requests, which is
        // why three impressions can be counted after the loop.
        forgetClient();
        startClient();
        showStrip(c.type, c.thumb);
        auto* container = banner().bannerContainer();
        ASSERT_NE(container, nullptr) << c.type;
        EXPECT_EQ(container->parent(), parent.get());
        const auto& tiles = banner().icons();
        ASSERT_EQ(tiles.size(), 3u);
        // For the case with a thumb of 0 the params hold the computed size, not the 0 that was
        // passed in.
        EXPECT_NEAR(CrossBee::params().thumb_size, c.expectedThumb, 1e-9);
        EXPECT_NEAR(tiles[0]->x(), c.first.x, 1e-9) << c.type << " " << c.thumb;
        EXPECT_NEAR(tiles[0]->y(), c.first.y, 1e-9);
        EXPECT_NEAR(tiles[2]->x(), c.third.x, 1e-9);
        EXPECT_NEAR(tiles[2]->y(), c.third.y, 1e-9);
        EXPECT_EQ(tiles[0]->parent(), banner().tileContainer());
        // The backdrop is the container's first child, so it lies beneath the tiles. Its bounds
        // are taken in the container's own coordinates, which leaves the banner's place on the
        // parent out of the sizes.
        const auto backdrop = container->getChildAt(0)->getBounds(container);
        EXPECT_NEAR(backdrop.width, c.type == "vertical" ? 270 : 800, 1e-6) << "stretched to the banner";
        EXPECT_NEAR(backdrop.height, c.type == "vertical" ? 800 : 270, 1e-6);
        // The picture is looked up as the first child of the tile's holder, so it has to have
        // arrived before it is measured.
        pictures();
        EXPECT_NEAR(tiles[1]->holder().getChildAt(0)->width(), c.expectedThumb, 1e-6)
            << "a picture fills its tile";
        settleAll(); // the strip's impression reaches the service before the client goes
    }
    ASSERT_EQ(received("sendData/impression").size(), 3u) << "one for each strip built";
    const auto strip = received("sendData/impression")[0].fields;
    // Each entry joins a campaign id and a game id with an underscore: 1_104 is game 104 of
    // campaign 1.
    EXPECT_EQ(strip.at("id_campaigns"), "1_101,1_104,1_107");
    EXPECT_EQ(strip.at("master_id"), std::to_string(CrossBee::master_id()));
    EXPECT_EQ(strip.at("device_id"), CrossBee::udid());
    EXPECT_TRUE(log.contains("[CrossBee] Impression: {\"success\":true}"));
}

TEST_F(CrossBeeBannerTest, AStripOfAnotherTypeIsRefusedAndStaysDetached) {
    startClient();
    CrossBee::show("diagonal", 0, 0, 800, 270, *parent, 64, 12, 724, 248, 235);
    runFrames(3);
    EXPECT_TRUE(log.contains(
        "CrossBee.construct: You need enter a valid type, it can be 'horizontal' or 'vertical'."));
    // A container object exists even for a refused type, so the mark of the refusal is its missing
    // parent and not a null pointer.
    ASSERT_NE(banner().bannerContainer(), nullptr);
    EXPECT_EQ(banner().bannerContainer()->parent(), nullptr);
}

// Follows the carousel through one step by its clock and three by its arrows, then counts the
// reports of this build and of the next one.
TEST_F(CrossBeeBannerTest, TheCarouselStepsByItsClockAndByItsArrowsAndReportsEachGameOncePerBuild) {
    startClient(2);
    showStrip();
    ASSERT_NE(banner().carousel(), nullptr);
    EXPECT_EQ(index(), 0);
    // The clock is in seconds, so multiplying by the frame rate gives the frames that had already
    // counted when showStrip() returned. They are added to the frames counted below.
    const int ticked = int(std::lround(banner().carouselClock() * 24.001)); // in the frame it was built
    int frames = 0;
    // The limit of 400 frames makes a carousel that does not move fail the check below instead of
    // looping for ever.
    while (index() == 0 && frames < 400) {
        runFrames(1);
        ++frames;
    }
    // The runtime counts 24.001 frames a second: 120 frames make 4.9998 seconds, just short of
    // five, so the step comes with the 121st.
    EXPECT_EQ(ticked + frames, 121) << "five seconds of frames at 24 a second";

    // The clock has left the carousel at index 1, so the presses lead from 1 to 2, around to 0 and
    // back to 2.
    press(carouselChild("btnRight"));
    EXPECT_EQ(index(), 2);
    press(carouselChild("btnRight"));
    EXPECT_EQ(index(), 0) << "on from the last is the first";
    press(carouselChild("btnLeft"));
    EXPECT_EQ(index(), 2) << "back from the first is the last";
    // Each press sets the pause to its full five seconds, and as no frame has run since the last
    // one, nothing has been taken off yet.
    EXPECT_DOUBLE_EQ(banner().carouselPause(), 5);
    // The carousel has shown the indexes 0, 1, 2, 0 and 2 by now. Five showings but three reports
    // prove that a game seen again in the same build is not reported twice.
    settleAll();
    // Each request has its own connection: they may reach the service in any order.
    EXPECT_THAT(carouselImpressions(), UnorderedElementsAre("101", "104", "107"));
    const auto first = received("sendData/impression").front().fields;
    EXPECT_EQ(first.at("id_campaign"), "1");
    EXPECT_EQ(first.at("master_id"), std::to_string(CrossBee::master_id()));
    EXPECT_EQ(first.at("device_id"), CrossBee::udid());

    showStrip(); // a new build, of the campaign the last show fetched, reports again
    settleAll();
    EXPECT_THAT(carouselImpressions(), UnorderedElementsAre("101", "104", "107", "102"));
}

// An arrow stops the carousel's clock without setting it back: once the hold is over, only the
// rest of the five seconds has to pass.
TEST_F(CrossBeeBannerTest, AnArrowHoldsTheClockFiveSecondsAndTheClockKeepsItsValue) {
    startClient(2);
    showStrip();
    // Stops close to the step without reaching it, so that a clock set back to 0 by the arrow
    // would give a clearly different frame count.
    runFrames(118); // the clock at 118 / 24.001 s, a little over 4.9
    const double clock = banner().carouselClock();
    ASSERT_GT(clock, 4.9);
    press(carouselChild("btnRight"));
    ASSERT_EQ(index(), 1);
    int frames = 0;
    while (index() == 1 && frames < 400) {
        runFrames(1);
        ++frames;
    }
    // The two waits are rounded up separately, because each ends on a whole frame. With the clock
    // at 118 / 24.001 the hold takes ceil(120.005) = 121 frames and the rest ceil(2.005) = 3,
    // together 124; rounding the sum once would give 123.
    const int hold = int(std::ceil(5 * 24.001));
    EXPECT_EQ(frames, hold + int(std::ceil((5 - clock) * 24.001))) << "0.1 seconds after the hold ends";
}

TEST_F(CrossBeeBannerTest, TheCarouselIsPlacedByTheAlignment) {
    struct Case {
        std::string type;
        int align;
        double x, y, scale;
    };
    // The vertical scale fits a clip 290 wide into the content width of 248; the horizontal one
    // fits a height of 240 into 248 and enlarges it by 1.15. That gives about 0.855 and 1.188.
    const double v = 248 / 290.0, h = 1.15 * 248 / 240;
    // The clip's x is its middle and its y its top. Vertically, alignment 0 gives 400 - 120 *
    // 0.855 = 297.4 and alignment 1 gives 594.8; horizontally, -1 puts the middle half a clip from
    // the left edge, at 145 * 1.188 = 172.3.
    const Case cases[] = {
        {"vertical", -1, 135, 0, v},
        {"vertical", 0, 135, 400 - 120 * v, v},
        {"vertical", 1, 135, 800 - 240 * v, v},
        {"horizontal", -1, 145 * h, 0, h},
        {"horizontal", 0, 400, 0, h},
        {"horizontal", 1, 800 - 145 * h, 0, h},
    };
    for (const Case& c : cases) {
        forgetClient();
        // The alignment goes in when the client starts; the show call has no parameter for it.
        startClient(2, c.align);
        showStrip(c.type);
        auto* clip = banner().carousel();
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->x(), c.x, 1e-9) << c.type << " " << c.align;
        EXPECT_NEAR(clip->y(), c.y, 1e-9) << c.type << " " << c.align;
        EXPECT_NEAR(clip->scaleX(), c.scale, 1e-12);
        EXPECT_NEAR(clip->scaleY(), c.scale, 1e-12);
        EXPECT_EQ(clip->parent(), banner().bannerContainer());
    }
}

TEST_F(CrossBeeBannerTest, TheCarouselShowsItsGamesTileAndNameAndRedrawsWhenAPictureArrives) {
    startClient(2);
    showStrip();
    auto* holder = banner().carousel()->getChildByNameAs<rt::DisplayObjectContainer>("icoCont");
    ASSERT_EQ(holder->numChildren(), 2);
    // The cast doubles as the check of the order: the tile must be child 0, with the shine above
    // it as child 1.
    const auto* tile = dynamic_cast<const Frame1*>(holder->getChildAt(0));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->game_id(), "101");
    EXPECT_EQ(holder->getChildAt(1)->name(), "osv") << "the shine lies over the tile";
    EXPECT_EQ(banner().carousel()->getChildByNameAs<rt::TextField>("txt")->text(), "BUBBLE BAKERY");
    EXPECT_EQ(banner().carousel()->getChildByNameAs<rt::TextField>("txtMG")->text(), "MORE GAMES");
    pictures();
    EXPECT_NEAR(tile->width(), 140, 1e-6);
    EXPECT_TRUE(tile->hasPicture());
    // More than a second of further frames gives a late redraw the chance to add a second shine.
    runFrames(30);
    EXPECT_EQ(holder->numChildren(), 2) << "the shine is never doubled";
}

TEST_F(CrossBeeBannerTest, ATappedTileAnnouncesItselfReportsTheClickAndOpensItsStorePage) {
    startClient();
    showStrip();
    pictures();
    // The tiles follow the campaign's order, so index 1 is game 104, the id expected in the click
    // report below.
    const auto& tile = banner().icons()[1];
    tap(centreOf(*tile));
    EXPECT_THAT(events, ElementsAre(CrossBee::BANNER_CLICKED));
    EXPECT_THAT(opened->urls(), ElementsAre(service->baseUrl() + "store/rocket_picnic"));
    // The event and the store page are there as soon as the tap returns, while the report travels
    // over the network and has to be waited for.
    ASSERT_TRUE(settle([&] { return !received("sendData/click").empty(); }));
    const auto click = received("sendData/click")[0].fields;
    // A click on a banner names its game in id_game, whereas the carousel's impressions use
    // game_id.
    EXPECT_EQ(click.at("id_game"), "104");
    EXPECT_EQ(click.at("creative_id"), "1");
    EXPECT_EQ(click.at("device_id"), CrossBee::udid());
    EXPECT_EQ(click.at("master_id"), std::to_string(CrossBee::master_id()));
}

TEST_F(CrossBeeBannerTest, WithTheParentalGateOnlyAGrownUpsHoldLetsATapThrough) {
    // The gate is switched on in the settings before the client starts.
    pointSettingsAt(service->baseUrl(), service->pictureBaseUrl(), /*parentalGate=*/true);
    startClient();
    showStrip();
    pictures();
    tap(centreOf(*banner().icons()[0]));
    ASSERT_TRUE(ParentalGate::isOpen());
    EXPECT_TRUE(events.empty()) << "nothing happens before the check is passed";
    auto& hold = *ParentalGate::panel()->getChildByName("btnHold");

    // A child's tap, and a hold let go too early, do nothing.
    tap(centreOf(hold));
    // 80 frames are more than the 73 that open the gate further down, so a tap that wrongly went
    // on counting after its release would show here.
    runFrames(80);
    const auto p = centreOf(hold);
    stage().pointerMove(p);
    stage().pointerDown(p);
    // Two holds' worth of time, 48 frames pressed and 48 released, add up to more than 73; the
    // gate staying shut shows that only unbroken pressing counts.
    runFrames(48);
    stage().pointerUp(p);
    runFrames(48);
    EXPECT_TRUE(ParentalGate::isOpen());
    EXPECT_TRUE(events.empty());

    stage().pointerDown(p);
    // 73 frames are 3.04 seconds, and 72 would fall just short of three. The gate closes while the
    // pointer is still down, without waiting for the release.
    runFrames(73);
    EXPECT_FALSE(ParentalGate::isOpen());
    stage().pointerUp(p);
    EXPECT_THAT(events, ElementsAre(CrossBee::BANNER_CLICKED));
    EXPECT_EQ(opened->urls().size(), 1u);
    ASSERT_TRUE(settle([&] { return !received("sendData/click").empty(); }));

    // The cross and the back key close it with nothing done; so do taps on the more-games screen.
    CrossBee::showMoreGamesApp(stage());
    runFrames(1);
    tap(centreOf(*CrossBee::moreGames()->view().rows()[0].clip));
    ASSERT_TRUE(ParentalGate::isOpen());
    press(*ParentalGate::panel()->getChildByName("btnCancel"));
    EXPECT_FALSE(ParentalGate::isOpen());
    tap(centreOf(*CrossBee::moreGames()->view().rows()[0].clip));
    runtime.application().keyDown(rt::Key::Back);
    EXPECT_FALSE(ParentalGate::isOpen());
    EXPECT_TRUE(CrossBee::moreGames()->view().visible()) << "the back key closed only the check";
    // Still the single event from the passed check: neither cancelled tap has added one, and no
    // second page was opened.
    EXPECT_THAT(events, ElementsAre(CrossBee::BANNER_CLICKED));
    EXPECT_EQ(opened->urls().size(), 1u);
}

TEST_F(CrossBeeBannerTest, HideRemovesTheBannerAndClosesAnOpenScreenAndANewShowHidesFirst) {
    startClient();
    showStrip();
    settleAll(); // the campaign for the next show
    CrossBee::showMoreGamesApp(stage());
    // Hiding the banner also dismisses the open more-games screen, which is where the event comes
    // from.
    EXPECT_FALSE(CrossBee::hide());
    EXPECT_THAT(events, ElementsAre(CrossBee::MOREAPPS_DISMISSED));
    EXPECT_EQ(banner().bannerContainer(), nullptr);
    EXPECT_TRUE(banner().icons().empty());
    EXPECT_EQ(parent->numChildren(), 0);

    showStrip();
    settleAll();
    CrossBee::showMoreGamesApp(stage());
    showStrip(); // as the leave overlay does each time it comes back
    EXPECT_THAT(events, ElementsAre(CrossBee::MOREAPPS_DISMISSED, CrossBee::MOREAPPS_DISMISSED));
    // One child, not two: the earlier banner was taken off the parent before the new one was
    // added.
    EXPECT_EQ(parent->numChildren(), 1);
}

TEST_F(CrossBeeBannerTest, APlacedBannerClipShowsABannerOfItsPlacedSize) {
    startClient();
    auto clip = library().make<game::Crossbee>("Crossbee");
    ASSERT_NE(clip, nullptr);
    // Halving 800 x 270 halves the content area too: 64, 12, 724, 248 becomes 32, 6, 362, 124. The
    // thumb of 235 would be 117.5 and is cut to the whole number 117.
    clip->setScale(0.5); // 400 x 135 as placed in the editor
    parent->addChild(clip);
    const auto& p = CrossBee::params();
    EXPECT_EQ(p.type, "horizontal");
    EXPECT_EQ(p.width, 400);
    EXPECT_EQ(p.height, 135);
    EXPECT_EQ(p.cont_x, 32);
    EXPECT_EQ(p.cont_y, 6);
    EXPECT_EQ(p.cont_width, 362);
    EXPECT_EQ(p.cont_height, 124);
    EXPECT_EQ(p.thumb_size, 117);
    // The scale has been turned into a banner size and goes back to 1; left at 0.5 it would shrink
    // the banner a second time.
    EXPECT_EQ(clip->scaleX(), 1);
    EXPECT_FALSE(clip->getChildByName("crossbee_btn")->visible());
    EXPECT_EQ(game::Crossbee::getInstance(*parent), clip.get());
    runFrames(3);
    ASSERT_NE(banner().bannerContainer(), nullptr);
    EXPECT_EQ(banner().bannerContainer()->parent(), clip.get());

    // With the scale back at 1 the clip has to remember its placed size, or this show would ask
    // for the full 800.
    clip->show(); // the same size again
    runFrames(3);
    EXPECT_EQ(CrossBee::params().width, 400);
    parent->removeChild(clip.get());
    EXPECT_EQ(banner().bannerContainer(), nullptr) << "it takes its banner when it leaves";

    auto tall = library().make<game::Crossbee>("Crossbee");
    // These scales turn 800 x 270 into 270 x 800. The clip is now taller than wide, which makes
    // the type vertical.
    tall->setScaleX(270 / 800.0);
    tall->setScaleY(800 / 270.0);
    parent->addChild(tall);
    EXPECT_EQ(CrossBee::params().type, "vertical");
    tall->setVisible(false);
    EXPECT_EQ(CrossBee::testEventText, "[crossbee] set visible false");
}

} // namespace
} // namespace game::crosspromo
