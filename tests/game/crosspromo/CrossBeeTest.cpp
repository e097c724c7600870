// The client's protocol against the development service on loopback: the auth with its device
// id, the gates, the answers that switch the screen and the banner, the keys, and every way the
// service can fail.

#include "game/crosspromo/extension/Crossbee.h"

#include "game/crosspromo/CrossBeeBanner.h"
#include "game/crosspromo/utils/Data.h"
#include "runtime/net/NetworkMonitor.h"
#include "tests/game/crosspromo/support/ClientFixture.h"

#include <gmock/gmock.h>

namespace game::crosspromo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tools::crosspromo::AnswerMode;
using tools::crosspromo::RouteGroup;

// Checks what the client sends and how it reacts to the answers, with a real HTTP service on the
// same machine whose routes can be told to fail, stall or answer emptily. Time and network are
// driven apart: wait() advances the runtime's clock for the timed gates, while settle() and
// settleAll() let requests and answers through. restart() plays a new process by forgetting the
// client and configuring the storage again, so a test can choose between finding the stored data
// and starting without it. The service keeps its record of requests across a restart unless a test
// starts a new one.
class CrossBeeTest : public test::ClientTest {
protected:
    /// A new process on the same data directory: the client and the stores start afresh.
    void restart(const std::string& directory = "") {
        // The old client is dropped before the storage is configured again, so it is gone by the
        // time the stores point to their new place.
        forgetClient();
        rt::io::Storage::instance().configure(rt::io::Places::belowDataDirectory(dir / directory));
    }
    // Raises the monitor's own event by hand, so that no real change of the machine's network is
    // needed.
    void networkChanges() {
        rt::Event change(rt::Event::NETWORK_CHANGE);
        rt::net::Network::shared().monitor().dispatchEvent(change);
    }
    /// Runs frames for `ms` of the runtime's clock.
    void wait(double ms) { runFrames(int(ms * 24 / 1000) + 1); }
};

// Compares the auth requests of two starts on one data directory: the device id has to survive,
// and only the first start may call itself an install.
TEST_F(CrossBeeTest, TheFirstStartIsAnInstallWithAFreshDeviceIdAndLaterStartsSendTheStoredOne) {
    startClient();
    auto auths = received("getAuth/index");
    ASSERT_EQ(auths.size(), 1u);
    const auto& first = auths[0].fields;
    EXPECT_EQ(first.at("key"), test::kGameKey);
    EXPECT_EQ(first.at("install"), "true");
    EXPECT_EQ(first.at("instantiate"), "true");
    EXPECT_EQ(first.at("installed_games"), test::kGameKey) << "this game enters the registry first";
    // Copied, not referenced: `auths` is assigned anew after the restart, and `first` points into
    // its old contents.
    const std::string id = first.at("udid");
    EXPECT_EQ(id, *plugin->deviceUniqueId("vendor")) << "the bridge's own random id of this installation";
    EXPECT_EQ(Data::load("UDID"), id);
    EXPECT_TRUE(log.contains("[CrossBee] Crossbee DEVICE ID: " + id));
    EXPECT_TRUE(log.contains("[CrossBee] Registered Device"));
    EXPECT_GT(CrossBee::master_id(), 0) << "the service hands out a master id per device";

    // Called without a directory name, so the second start finds the device id that the first one
    // stored.
    restart();
    startClient();
    auths = received("getAuth/index");
    // The service outlives the restart, so the new request is the second in its record.
    ASSERT_EQ(auths.size(), 2u);
    EXPECT_EQ(auths[1].fields.at("install"), "false");
    EXPECT_EQ(auths[1].fields.at("udid"), id);
    EXPECT_EQ(auths[1].fields.at("instantiate"), "true");
}

TEST_F(CrossBeeTest, ASecondInitSendsNothingButTakesTheBannerVersionAndAlignment) {
    startClient();
    // Fills the params with a type first; otherwise the check that the second init empties it
    // would pass without proving anything.
    CrossBee::show("horizontal", 0, 0, 800, 270, stage(), 64, 12, 724, 248);
    CrossBee::init(test::kGameKey, 2, -1);
    EXPECT_TRUE(log.contains("[CrossBee] already initiated"));
    EXPECT_EQ(CrossBee::bannerVersion(), 2);
    EXPECT_EQ(CrossBee::bannerAlign(), -1);
    EXPECT_EQ(CrossBee::params().type, "") << "params go back to the key alone";
    EXPECT_EQ(CrossBee::params().key, test::kGameKey);
    settleAll();
    EXPECT_EQ(received("getAuth/index").size(), 1u);
}

TEST_F(CrossBeeTest, TheAuthGateLetsANetworkChangeAskAgainOnlySixSecondsAfterTheLastAuth) {
    // The client hears network changes through this monitor, so the test means nothing where the
    // monitor cannot work.
    if (!rt::net::Network::shared().monitor().isAvailable())
        GTEST_SKIP() << "this machine cannot list its network interfaces";
    startClient();
    networkChanges();
    settleAll();
    EXPECT_EQ(received("getAuth/index").size(), 1u) << "the gate is closed for six seconds";
    // Shows that the event did reach the client, so the missing request is the gate's doing and
    // not that of an unheard event.
    EXPECT_EQ(CrossBee::testEventText, "[NTWORK EVENT]:");

    // A version different from the first answer's makes it visible below that the second answer
    // was handled and not just received.
    service->setBannerVersion(2);
    // wait() rounds up by a frame: 6000 ms become 145 frames, or 6.04 seconds, whereas 144 frames
    // would end just before the six seconds are over.
    wait(6000);
    EXPECT_EQ(CrossBee::getAuthLoaded(), 0) << "the timer reopens the gate after a taken answer too";
    const auto before = CrossBee::banner().dataNextLoaded();
    networkChanges();
    ASSERT_TRUE(settle([] { return CrossBee::getAuthLoaded() == 1; }));
    EXPECT_EQ(received("getAuth/index").size(), 2u);
    EXPECT_EQ(CrossBee::bannerVersion(), 2) << "the new answer is handled like the first";
    ASSERT_TRUE(CrossBee::banner().dataNextLoaded());
    // Two auth answers with a campaign of three tiles each make six, as no show has used up the
    // first three.
    EXPECT_EQ(CrossBee::banner().iconsNext().size(), 6u) << "its campaign's tiles join the prefetched ones";
}

// The gate for list requests goes by time, not by answers: it opens again after its 1500 ms even
// while a request is unanswered, and stays shut only once a list has come.
TEST_F(CrossBeeTest, TheListGateSendsOneRequestPerOneAndAHalfSecondsAndNoneOnceAListHasArrived) {
    // Slow answers stay on their way for the whole test (they end when the service stops).
    startService([](tools::crosspromo::ServiceOptions& o) { o.slowDelay = std::chrono::seconds(30); });
    service->setMode(RouteGroup::Auth, AnswerMode::Error); // no list from the auth answer
    CrossBee::init(test::kGameKey);
    // The auth request has to have reached the service before its mode or the gate matters to the
    // rest of the test.
    settle([&] { return !received("getAuth/index").empty(); });
    CrossBee::showMoreGamesApp(stage());
    // A request that should not be sent cannot be waited for, so the test polls for a short while
    // and then looks.
    pollBriefly();
    EXPECT_TRUE(received("campaign/viewMoreapps").empty()) << "closed for 1500 ms after the start";

    wait(CrossBee::LIST_GATE_MS);
    service->setMode(RouteGroup::MoreApps, AnswerMode::Slow);
    // Three calls in a row, with no frame between them, may send just one request: the first shuts
    // the gate for the other two.
    for (int i = 0; i < 3; ++i)
        CrossBee::showMoreGamesApp(stage());
    // -1 means that a request is on its way; 1, further down, means that a list has arrived.
    EXPECT_EQ(CrossBee::moreGameListloaded(), -1);
    settle([&] { return received("campaign/viewMoreapps").size() == 1; });
    // The first request is still unanswered here, held back by the slow mode, and yet the next
    // call may ask again.
    wait(CrossBee::LIST_GATE_MS);
    CrossBee::showMoreGamesApp(stage());
    settle([&] { return received("campaign/viewMoreapps").size() == 2; });
    EXPECT_EQ(received("campaign/viewMoreapps").size(), 2u) << "one more after the next 1500 ms";

    // The new mode serves the third request; the two slow ones are still being held back.
    service->setMode(RouteGroup::MoreApps, AnswerMode::Normal);
    wait(CrossBee::LIST_GATE_MS);
    CrossBee::showMoreGamesApp(stage());
    ASSERT_TRUE(settle([] { return CrossBee::moreGameListloaded() == 1; }));
    EXPECT_FALSE(CrossBee::moreGamesEnable) << "a list answer never enables a disabled screen";
    EXPECT_FALSE(CrossBee::moreGamesAppList().empty());
    // The gate's time is allowed to run out once more, so that only the arrived list can be what
    // stops a fourth request.
    wait(CrossBee::LIST_GATE_MS);
    CrossBee::showMoreGamesApp(stage());
    pollBriefly();
    const auto lists = received("campaign/viewMoreapps");
    EXPECT_EQ(lists.size(), 3u) << "none once a list has arrived";
    EXPECT_EQ(lists.back().fields.at("key"), test::kGameKey);
    EXPECT_EQ(lists.back().fields.at("installed_games"), test::kGameKey);
}

TEST_F(CrossBeeTest, AListThatArrivesWithTheAuthAnswerClosesTheListGateForGood) {
    startClient();
    EXPECT_EQ(CrossBee::moreGameListloaded(), 1);
    // Twice the gate's time rules out the timer as the reason why no request is sent.
    wait(CrossBee::LIST_GATE_MS * 2);
    CrossBee::showMoreGamesApp(stage());
    settleAll();
    EXPECT_TRUE(received("campaign/viewMoreapps").empty());
}

TEST_F(CrossBeeTest, AnAuthAnswerWithoutGamesDisablesTheScreenAndClosesItIfOpen) {
    startClient();
    // The first run goes on until no picture is outstanding, so that the restarted client has a
    // complete screen to open from its cache.
    framesUntil([] { return CrossBee::moreGames()->waitingForPictures() == 0; });
    restart();
    // Set between the restart and init, so the first start has filled the cache with games and the
    // second one is told that there are none.
    service->setMode(RouteGroup::Auth, AnswerMode::Empty);
    // Answers are taken only between frames: the cached screen is open when this one comes.
    CrossBee::init(test::kGameKey);
    ASSERT_TRUE(CrossBee::moreGamesEnable) << "enabled by the cache";
    CrossBee::showMoreGamesApp(stage());
    ASSERT_TRUE(CrossBee::moreGames()->view().visible());
    // Settling lets the answer in while the screen is open, which is the moment under test: the
    // screen is closed and the dismissal announced.
    ASSERT_TRUE(settle([] { return CrossBee::getAuthLoaded() == 1; }));
    EXPECT_FALSE(CrossBee::moreGamesEnable);
    EXPECT_FALSE(CrossBee::moreGames()->view().visible());
    EXPECT_THAT(events, ElementsAre(CrossBee::MOREAPPS_DISMISSED));

    // Taken as a baseline, since the screen opened above may already have sent an impression of
    // its own.
    const auto impressions = received("sendData/moreappsImpression").size();
    CrossBee::showMoreGamesApp(stage());
    settleAll();
    EXPECT_FALSE(CrossBee::moreGames()->view().visible());
    EXPECT_EQ(received("sendData/moreappsImpression").size(), impressions) << "and no impression";
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(CrossBeeTest, TheAnswerSetsTheBannerVersionAndAlignmentUnlessItSaysZero) {
    struct Case {
        int initVersion, initAlign, answerVersion, answerAlign;
        int version, align;
    };
    // Version and alignment are decided separately. In the fourth row init gives 1 and 1 and the
    // answer 3 and 0, so the version becomes 3 while the alignment stays 1. An answer of -1 is a
    // real alignment and not a missing one, as the last row shows.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0}, {1, 0, 2, 1, 2, 1},    {1, -1, 0, 0, 1, -1},
        {1, 1, 3, 0, 3, 1}, {2, -1, 1, -1, 1, -1},
    };
    for (const Case& c : cases) {
        // Without a new client the versions and alignments of the previous row would still be set.
        restart();
        service->setBannerVersion(c.answerVersion);
        service->setBannerAlign(c.answerAlign);
        startClient(c.initVersion, c.initAlign);
        EXPECT_EQ(CrossBee::bannerVersion(), c.version) << c.answerVersion;
        EXPECT_EQ(CrossBee::bannerAlign(), c.align) << c.initAlign << " " << c.answerAlign;
    }
}

TEST_F(CrossBeeTest, BackAndMenuCloseAnOpenScreenAndGoNoFurther) {
    startClient();
    std::vector<std::string> overlay; // a listener of lower priority, as the leave overlay is
    rt::Application::instance().addEventListener(
        rt::KeyboardEvent::KEY_DOWN,
        [&](rt::Event& e) {
            overlay.push_back(static_cast<rt::KeyboardEvent&>(e).key() == rt::Key::Back ? "back" : "menu");
            // Stands in for an overlay that uses the key itself. It also means that a later
            // listener would find the default prevented whoever heard the key first.
            e.preventDefault();
        },
        listening());
    for (const rt::Key key : {rt::Key::Back, rt::Key::Menu}) {
        CrossBee::showMoreGamesApp(stage());
        ASSERT_TRUE(CrossBee::moreGames()->view().visible());
        runtime.application().keyDown(key);
        EXPECT_FALSE(CrossBee::moreGames()->view().visible());
        // The closing key must not be taken as a wish to leave the game as well.
        EXPECT_FALSE(runtime.application().exitRequested());
    }
    EXPECT_THAT(events, ElementsAre(CrossBee::MOREAPPS_DISMISSED, CrossBee::MOREAPPS_DISMISSED));
    EXPECT_TRUE(overlay.empty()) << "the overlay never hears the keys that closed the screen";

    overlay.clear();
    runtime.application().keyDown(rt::Key::Menu);
    EXPECT_THAT(overlay, ElementsAre("menu")) << "with the screen closed the keys go on";
    std::vector<bool> prevented;
    // Listens at a priority of its own because the overlay's listener prevents the default itself;
    // heard after that one, the flag would say nothing about the client.
    rt::Application::instance().addEventListener(
        rt::KeyboardEvent::KEY_DOWN, [&](rt::Event& e) { prevented.push_back(e.isDefaultPrevented()); },
        [&] {
            auto o = listening();
            o.priority = 50;
            return o;
        }());
    runtime.application().keyDown(rt::Key::Back);
    EXPECT_THAT(prevented, ElementsAre(true)) << "the back key's default is prevented all the same";
    // Still the two dismissals from the loop: keys pressed while the screen is closed raise no
    // event.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(CrossBeeTest, DeactivationIsKeptForTheCarousel) {
    startClient();
    // The flag has to follow both directions, as a flag that stayed set would leave the client
    // believing the game is in the background.
    runtime.application().deactivate();
    EXPECT_TRUE(CrossBee::appDeactivatedNow());
    runtime.application().activate();
    EXPECT_FALSE(CrossBee::appDeactivatedNow());
}

TEST_F(CrossBeeTest, ARemovedPackageIsReportedWithItsName) {
    startClient();
    // Raises the notice that a package has gone, as the bridge would, with no real package being
    // removed.
    services::crosspromo::raisePackageRemoved("com.brightbee.kiteday");
    ASSERT_TRUE(settle([&] { return !received("sendData/packageRemove").empty(); }));
    EXPECT_EQ(received("sendData/packageRemove")[0].fields.at("package_id"), "com.brightbee.kiteday");
    EXPECT_EQ(CrossBee::testEventText,
              "PackageRemoveHandler() :: packagemanager:packageremoved :: com.brightbee.kiteday");
}

TEST_F(CrossBeeTest, OpeningTheScreenReportsAnImpressionOfTheListAndATapReportsTheClick) {
    startClient();
    CrossBee::showMoreGamesApp(stage());
    ASSERT_TRUE(settle([&] { return !received("sendData/moreappsImpression").empty(); }));
    const auto impression = received("sendData/moreappsImpression")[0].fields;
    EXPECT_EQ(impression.at("id_campaigns"), CrossBee::moreGamesAppList());
    // Entries are a campaign id and a game id joined by an underscore. The second, 11_102, belongs
    // to the row tapped below, whose click is reported as campaign 11 and game 102.
    EXPECT_THAT(impression.at("id_campaigns"), HasSubstr("11_101,11_102,11_103,12_104"));
    EXPECT_EQ(impression.at("master_id"), std::to_string(CrossBee::master_id()));
    EXPECT_EQ(impression.at("device_id"), CrossBee::udid());

    runFrames(1);
    const auto& row = CrossBee::moreGames()->view().rows()[1];
    ASSERT_TRUE(row.gl);
    tap(centreOf(*row.clip));
    // The event and the opened page follow the tap directly; only the report needs settling.
    EXPECT_THAT(events, ElementsAre(CrossBee::MOREAPPS_CLICKED));
    EXPECT_THAT(opened->urls(), ElementsAre(row.gl->market_url));
    ASSERT_TRUE(settle([&] { return !received("sendData/moreappsClick").empty(); }));
    const auto click = received("sendData/moreappsClick")[0].fields;
    EXPECT_EQ(click.at("id_campaign"), "11");
    EXPECT_EQ(click.at("game_id"), "102");
    EXPECT_EQ(click.at("master_id"), std::to_string(CrossBee::master_id()));
    EXPECT_EQ(click.at("device_id"), CrossBee::udid());
}

TEST_F(CrossBeeTest, EveryWayTheServiceFailsIsLoggedAndTheGameGoesOn) {
    struct Case {
        const char* name;
        RouteGroup group;
        AnswerMode mode;
        const char* line;
        bool enabled; ///< the screen has games all the same
    };
    // The screen has games in the last two cases because their auth answer is normal and brings
    // the list with it; in the others either the auth itself fails or it is made to fail.
    const Case cases[] = {
        {"auth error", RouteGroup::Auth, AnswerMode::Error, "[CrossBee] getAuth failed: ", false},
        {"auth garbage", RouteGroup::Auth, AnswerMode::Garbage,
         "[CrossBee] Error: the auth answer is not JSON", false},
        {"auth unsuccessful", RouteGroup::Auth, AnswerMode::Unsuccessful,
         "[CrossBee] Error: Cant't load the CrossBee API. Put a correct game key.", false},
        {"list garbage", RouteGroup::MoreApps, AnswerMode::Garbage,
         "[CrossBee] Error: CrossBee.getMoreApps: ", false},
        {"list without games", RouteGroup::MoreApps, AnswerMode::Unsuccessful,
         "[CrossBee] Error: CrossBee.getMoreApps: {\"error\"", false},
        {"campaign garbage", RouteGroup::Campaign, AnswerMode::Garbage,
         "[CrossBee] Error: CrossBee.getCampaign: ", true},
        {"report error", RouteGroup::Reports, AnswerMode::Error,
         "[CrossBee] sendData/impression failed: ", true},
    };
    for (const Case& c : cases) {
        // Each case gets a data directory of its own, as a list cached by an earlier case would
        // enable the screen and spoil the `enabled` check.
        restart(c.name);
        // A new service also drops the modes set for the previous case.
        startService();
        service->setMode(c.group, c.mode);
        // A working auth would bring a list along and shut the list gate for good, and the failing
        // list route would not be asked at all.
        if (c.group == RouteGroup::MoreApps)
            service->setMode(RouteGroup::Auth, AnswerMode::Error);
        // Cleared so that a line logged by an earlier case cannot satisfy this one.
        log.clear();
        CrossBee::init(test::kGameKey);
        settleAll();
        // The list gate is shut for its first 1500 ms, so without this wait the next call would
        // send no list request.
        wait(CrossBee::LIST_GATE_MS);
        CrossBee::showMoreGamesApp(stage());
        // Sets off the two remaining kinds of request: the fetch of the next campaign and, where a
        // campaign is at hand to build from, the impression.
        CrossBee::show("horizontal", 0, 0, 800, 270, stage(), 64, 12, 724, 248);
        runFrames(4);
        // The show is delayed, so frames run first to let its requests start; settling then brings
        // the answers, and the last frames let the client act on them.
        settleAll();
        runFrames(4);
        EXPECT_TRUE(log.contains(c.line)) << c.name;
        EXPECT_EQ(CrossBee::moreGamesEnable, c.enabled) << c.name;
        EXPECT_FALSE(log.contains("uncaught")) << c.name;
    }
}

TEST_F(CrossBeeTest, AServiceThatIsDownOrSlowNeverHoldsTheGameUp) {
    startService([](tools::crosspromo::ServiceOptions& o) { o.slowDelay = std::chrono::milliseconds(1500); });
    service->setMode(RouteGroup::Auth, AnswerMode::Slow);
    CrossBee::init(test::kGameKey);
    // Frames advance the runtime's clock without waiting for real time, so these two seconds are
    // over before the service's real delay of 1500 ms is.
    runFrames(48);
    EXPECT_EQ(CrossBee::getAuthLoaded(), -1)
        << "two seconds of frames went by while the answer was on its way";
    ASSERT_TRUE(settle([] { return CrossBee::getAuthLoaded() == 1; }));
    EXPECT_TRUE(CrossBee::moreGamesEnable) << "a slow answer still counts";

    // A directory of its own keeps the list cached by the first half out of reach; with it the
    // screen would be enabled even though the service is down.
    restart("down");
    service.reset(); // nothing listens on its port any more
    CrossBee::init(test::kGameKey);
    settleAll();
    runFrames(10);
    EXPECT_TRUE(log.contains("[CrossBee] getAuth failed: "));
    EXPECT_FALSE(CrossBee::moreGamesEnable);
}

TEST_F(CrossBeeTest, WithoutTheNativeBridgeTheClientStartsButAsksNothing) {
    // Done before init, so the client looks for its bridge and finds none.
    rt::ExtensionRegistry::instance().reset();
    CrossBee::init(test::kGameKey);
    settleAll();
    EXPECT_TRUE(received("getAuth/index").empty());
    EXPECT_TRUE(log.contains("[CrossBee] ERROR::The native extension context could not be created"));
    // No check follows: the test passes if these frames run through with a client that has no
    // bridge.
    runFrames(5);
}

} // namespace
} // namespace game::crosspromo
