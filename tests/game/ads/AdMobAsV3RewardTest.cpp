/*
 * Follows rewarded videos from loading through payout to the next load, and checks the journal,
 * the events and didReceiveReward(). A video can be shown once it has loaded and two seconds have
 * passed since start-up, so tests run beyond that before they call showRewardAd(). Opening and
 * closing notices are checked after a further frame. A request that cannot be met sends
 * FAILED_LOAD and shows nothing.
 */
#include "game/ads/AdMobAsV3.h"
#include "tests/game/ads/AdsFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using ::testing::ElementsAre;

class AdMobAsV3RewardTest : public testing::AdsTest {};

TEST_F(AdMobAsV3RewardTest, ARewardedVideoPlaysPaysOutAndTheNextOneLoads) {
    simulate(services::SimulatedAdsOptions{});
    AdMobAsV3& ads = make(AdMobAsV3::Preload::Off, REWARDED_ID);
    runFor(1000);
    EXPECT_TRUE(has("Reward Received"));

    // Within two seconds of start-up a loaded video is still refused.
    ads.showRewardAd();
    EXPECT_THAT(eventsFrom(0), ElementsAre("FAILED_LOAD"));
    EXPECT_LT(indexOf("event:FAILED_LOAD"), indexOf("The rewarded video is not yet preloaded!"));

    // 1000 + 1100 = 2100 ms, just past the two seconds; the video that was refused before is now
    // accepted.
    runFor(1100);
    const std::size_t from = journal.size();
    ads.showRewardAd();
    EXPECT_TRUE(has("Show Reward Ad"));
    EXPECT_TRUE(this->ads->rewardedShowing());
    runtime.runVirtualFrame();
    EXPECT_TRUE(has("Reward Opened"));
    EXPECT_TRUE(has("Reward video started."));
    // Opening alone earns nothing: the flag turns true with the payout.
    EXPECT_FALSE(ads.didReceiveReward());

    runFor(5000);
    EXPECT_TRUE(has("Reward amount 10 won for type coins"));
    EXPECT_TRUE(ads.didReceiveReward());
    this->ads->closeRewarded();
    runtime.runVirtualFrame();
    EXPECT_THAT(eventsFrom(from),
                ElementsAre("REWARDED_OPENED", "REWARDED_STARTED", "REWARDED_REWARDED", "REWARDED_CLOSED"));
    EXPECT_TRUE(has("Rewarded video closed."));
    EXPECT_TRUE(has("Preloading next reward"));
    runFor(1000);
    EXPECT_EQ(count("Reward Received"), 2);
    EXPECT_TRUE(ads.didReceiveReward()) << "the flag tells of the last video until the next opens";
}

TEST_F(AdMobAsV3RewardTest, AVideoClosedEarlyPaysNothing) {
    simulate();
    AdMobAsV3& ads = make(AdMobAsV3::Preload::Off, REWARDED_ID);
    runFor(2100);
    ads.showRewardAd();
    runFor(2000);
    this->ads->closeRewarded();
    // With the 2000 ms before the close this makes seven seconds, longer than a watched video
    // needs to pay out, so a late reward would be noticed.
    runFor(5000);
    EXPECT_FALSE(ads.didReceiveReward());
    EXPECT_FALSE(has("event:REWARDED_REWARDED"));
    EXPECT_TRUE(has("event:REWARDED_CLOSED"));
}

TEST_F(AdMobAsV3RewardTest, WithoutAVideoEveryRequestEndsInFailure) {
    struct Case {
        const char* name;
        services::AdAvailability availability;
        const char* rewardedId;
        services::AdOutcome outcome;
        const char* line;
    };
    const Case cases[] = {
        {"unsupported", services::AdAvailability::Missing, REWARDED_ID, services::AdOutcome::Load,
         "Reward Ad not supported"},
        {"no rewarded id", services::AdAvailability::Available, "", services::AdOutcome::Load,
         "The rewarded video is not yet preloaded!"},
        {"load error", services::AdAvailability::Available, REWARDED_ID, services::AdOutcome::Fail,
         "The rewarded video is not yet preloaded!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto options = keepFocus();
        options.rewardedVideos = c.availability;
        options.rewarded = c.outcome;
        simulate(options);
        AdMobAsV3& ads = make(AdMobAsV3::Preload::Off, c.rewardedId);
        // Past the two seconds after start-up, so the failure comes from the missing video and not
        // from an early request.
        runFor(3000);
        const std::size_t from = journal.size();
        ads.showRewardAd();
        EXPECT_TRUE(has(c.line));
        EXPECT_THAT(eventsFrom(from), ElementsAre("FAILED_LOAD"));
        EXPECT_FALSE(this->ads->rewardedShowing());
    }
    // restart() empties the journal, so this looks at the last case alone, the load error.
    EXPECT_TRUE(has("ERROR receiving Reward Ad, error code: '3'"));
}

TEST_F(AdMobAsV3RewardTest, TappingTheVideoLeavesTheGameAndRequestsTheNext) {
    simulate();
    AdMobAsV3& ads = make(AdMobAsV3::Preload::Off, REWARDED_ID);
    runFor(2100);
    ads.showRewardAd();
    runtime.runVirtualFrame();
    this->ads->tapRewarded();
    runtime.runVirtualFrame();
    EXPECT_TRUE(has("Leave Application."));
    EXPECT_TRUE(has("event:LEAVE_APPLICATION"));
    // The tap itself starts the next load; the video has not been closed here. The line after a
    // close begins with a capital P, so the two can be told apart.
    EXPECT_TRUE(has("preloading next reward"));
}

} // namespace
} // namespace game
