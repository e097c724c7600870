// The driving mini-game's screen, reached as a player reaches it: the real root and art, the
// road game's obstacles told in advance.

#include "game/steps/GameStep9.h"

#include "game/ads/AdMobAsV3.h"
#include "game/app/GameMain.h"
#include "game/minigame/RoadGameClip.h"
#include "game/minigame/TipBar.h"
#include "game/webgame/common/MusicController.h"
#include "game/webgame/interfaces/IServiceHooks.h"
#include "runtime/core/Stage.h"
#include "runtime/native/ExtensionRegistry.h"
#include "runtime/settings/Settings.h"
#include "services/ads/SimulatedAds.h"
#include "tests/game/support/RealGameFixture.h"
#include "tests/game/support/RoadDraws.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace game {
namespace {

// Plays the real game up to the driving screen and then watches it from outside: through the log
// lines, the tip bar, the root's current frame and a count of NEXT_GAME messages on the bus. The
// accessors read the live root on each call, so they follow it when it changes frame.
class GameStep9Test : public testing::RealGameTest {
protected:
    testing::RoadDraws draws;
    // Passed to the bus as the owner of the listener that captures this fixture.
    std::shared_ptr<int> busOwner = std::make_shared<int>(0);
    int nextGames = 0;
    // Settings are global to the process, so SetUp keeps the earlier ones here and TearDown puts
    // them back for the tests that follow.
    rt::Settings m_settingsBefore;

    void SetUp() override {
        RealGameTest::SetUp();
        // The game's own settings: their advert units are in the service's form.
        m_settingsBefore = rt::Settings::global();
        rt::SettingsSources sources;
        // The defaults file lies beside the art folder: with the art in x/art this is
        // x/settings/settings.json.
        sources.defaultsFile = std::filesystem::path(ART_DIR).parent_path() / "settings" / "settings.json";
        rt::Settings::setGlobal(rt::Settings::load(sources));
        // Starts with an empty registry, so a test has adverts only if it registers them itself
        // before the game starts.
        rt::ExtensionRegistry::instance().reset();
        // What an extension reports is delivered between frames. A test that closes an advert
        // therefore has to run frames before the game hears of it.
        runtime.addBetweenFramesHook([] { rt::ExtensionRegistry::instance().deliverPending(); });
    }
    void TearDown() override {
        services::unregisterAds();
        rt::ExtensionRegistry::instance().reset();
        // Replaces the random source with an empty function, so the draws installed by
        // playToTheRoad don't outlive this fixture.
        MathUtils::setRandom({});
        rt::Settings::setGlobal(m_settingsBefore);
        RealGameTest::TearDown();
    }
    /// The game from its start to the mini-game, as `--skip-to 10` does.
    void playToTheRoad() {
        // Installed before the skip, so the road game finds the prepared draws from the moment it
        // is built.
        draws.install();
        // The skip number is one below the root's frame: 10 leads to frame 11, and the skip to 11
        // used further down leads to frame 12.
        skipWhenStarted(10);
        ASSERT_TRUE(until([this] { return road() != nullptr; }, 200));
        API::eventListener.add(
            GameType::NEXT_GAME, [this](BusEvent&) { ++nextGames; }, busOwner);
    }

    // Null before the root exists and again once the root has left the road's frame, which tests
    // use as the sign that the game is gone. The accessors below dereference without a check and
    // need playToTheRoad first.
    RoadGameClip* road() const { return root ? root->getChildByNameAs<RoadGameClip>("stepMC") : nullptr; }
    rt::DisplayObject& next() const { return *root->getChildByName("btnNext"); }
    GameMain& main() const { return static_cast<GameMain&>(*root); }
    TipBar& tip() const { return *TipBar::getHander(); }
    // Counts whole lines equal to the text since the log began, so a repeated event shows up as a
    // higher number.
    int logged(const std::string& line) const {
        return int(std::count(log.lines().begin(), log.lines().end(), line));
    }
    template <class F>
    bool until(F done, int limit) {
        // The condition is tested before each frame, so nothing runs if it already holds. With a
        // limit of 200 it is tested up to 201 times, the last time on return, and so must not have
        // side effects.
        for (int i = 0; i < limit && !done(); ++i)
            runFrames(1);
        return done();
    }
    bool untilWon() {
        // Allows 35 seconds at 24 frames a second, 840 frames, for the drive to reach its end.
        return until([this] { return tip().isEnd; }, 35 * 24);
    }
    void clickNext() {
        // Bounds taken against no parent are in stage coordinates, which is what the pointer calls
        // expect. Press and release share one point, so together they make a click.
        const rt::Point p = next().getBounds(nullptr).centre();
        stage().pointerMove(p);
        stage().pointerDown(p);
        stage().pointerUp(p);
    }
};

TEST_F(GameStep9Test, TheNextButtonStaysHiddenThroughCrashesAndShowsOnceTheGameIsWon) {
    playToTheRoad();
    EXPECT_TRUE(log.contains("[GameStep9] btnNext [object Button]"));
    for (int crash = 1; crash <= 2; ++crash) {
        ASSERT_TRUE(until([this] { return road()->isPlay; }, 200));
        // Asked for anew in each round, and only once the game is driving again after the last
        // crash.
        draws.standard(0);
        // The log keeps the lines of earlier rounds, so round two waits for a count of two.
        ASSERT_TRUE(until([&] { return logged("撞了") == crash; }, 200));
        EXPECT_FALSE(next().visible()) << "after crash " << crash;
    }
    ASSERT_TRUE(until([this] { return road()->isPlay; }, 200));
    EXPECT_FALSE(next().visible());
    ASSERT_TRUE(untilWon());
    EXPECT_TRUE(next().visible());
}

TEST_F(GameStep9Test, WithoutAdvertsTheNextClickGoesStraightOnAndLeavesTheTipBarAsNew) {
    playToTheRoad();
    ASSERT_TRUE(untilWon());
    clickNext();
    // No frame runs between the click and these checks: leaving the road, the message and the
    // reset of the tip bar all happen within the click itself.
    EXPECT_EQ(logged("click next"), 1);
    EXPECT_EQ(nextGames, 1);
    EXPECT_EQ(root->currentFrame(), 12);
    EXPECT_EQ(road(), nullptr);
    EXPECT_TRUE(log.contains("dispose"));
    EXPECT_FALSE(tip().isEnd);
    EXPECT_FALSE(tip().visible());
    EXPECT_EQ(tip().currentFrame(), 1);
    EXPECT_FALSE(tip().isPlaying());
    EXPECT_EQ(tip().parent(), root.get()) << "the tip bar stays on the root for the next visit";
}

TEST_F(GameStep9Test, WithAdvertsTheNextClickShowsATestInterstitialFirstAndActsOnce) {
    // Has to come before the game starts, because the root's advert object is already expected to
    // report support when the road is reached.
    auto ads = services::registerSimulatedAds();
    playToTheRoad();
    ASSERT_TRUE(main().adMob && main().adMob->isSupported());
    ASSERT_TRUE(untilWon());
    auto& music = MusicController::getInstance();
    // Kept to check that the music returns to its own level after the advert, not to some fixed
    // one.
    const double volume = music.volume();
    clickNext();
    EXPECT_EQ(nextGames, 0) << "the advert comes first";
    EXPECT_TRUE(main().preloaderActive);
    EXPECT_EQ(music.volume(), 0) << "silent while the advert is up";
    clickNext(); // while the loading picture is up
    EXPECT_EQ(logged("click next"), 1);

    ASSERT_TRUE(until([&] { return ads->interstitialShowing(); }, 5 * 24));
    EXPECT_EQ(root->currentFrame(), 11);
    ads->closeInterstitial();
    ASSERT_TRUE(until([this] { return nextGames > 0; }, 24));
    // Two spare frames give a second NEXT_GAME the chance to arrive, so the count of one means the
    // request was acted on once.
    runFrames(2);
    EXPECT_EQ(nextGames, 1);
    EXPECT_EQ(root->currentFrame(), 12);
    EXPECT_FALSE(main().preloaderActive);
    EXPECT_EQ(music.volume(), volume);
}

/// The moments the road can be left by a skip past it (`--skip-to` beyond the driving game).
enum class Leave { OnTheTips, WhileDriving, OnTheEndBanner };

class SkipPastTheRoadTest : public GameStep9Test, public ::testing::WithParamInterface<Leave> {
protected:
    /// The last thing asked of the engine loop: true when it was to stop (or nothing was asked).
    bool engineStopped() const {
        // Searched from the newest action back, so the first match is the latest order for the
        // engine sound.
        for (auto it = sound->actions().rbegin(); it != sound->actions().rend(); ++it) {
            if (it->name == RoadGameClip::ENGINE_SOUND)
                return it->kind == rt::AudioAction::Kind::Stop;
        }
        return true;
    }
};

TEST_P(SkipPastTheRoadTest, LeavesNoBannerOverTheNextScreenAndNoEngineRunning) {
    playToTheRoad();
    ASSERT_TRUE(until([this] { return tip().visible(); }, 60));
    // The moments build on each other: leaving on the end banner first waits for the tips, then
    // for driving, then for the win.
    if (GetParam() != Leave::OnTheTips) {
        ASSERT_TRUE(until([this] { return road()->isPlay; }, 200));
    }
    if (GetParam() == Leave::OnTheEndBanner) {
        ASSERT_TRUE(untilWon());
    }
    // A weak pointer, so the test itself doesn't keep the road game alive. If a timer or listener
    // still held it after the skip, expired would be false.
    const auto left = road()->weak_from_this();
    API::eventListener.send(GameType::SKIP, BusData(11));
    runFrames(100);

    ASSERT_EQ(root->currentFrame(), 12);
    EXPECT_FALSE(tip().visible()) << "nothing of the road over the colour screen";
    EXPECT_FALSE(tip().isEnd);
    EXPECT_EQ(tip().currentFrame(), 1);
    EXPECT_TRUE(engineStopped());
    EXPECT_TRUE(left.expired()) << "the road game is gone, with its clock and its spawner";
}

INSTANTIATE_TEST_SUITE_P(Moments, SkipPastTheRoadTest,
                         ::testing::Values(Leave::OnTheTips, Leave::WhileDriving, Leave::OnTheEndBanner),
                         [](const auto& info) {
                             return std::string(info.param == Leave::OnTheTips      ? "OnTheTips"
                                                : info.param == Leave::WhileDriving ? "WhileDriving"
                                                                                    : "OnTheEndBanner");
                         });

/// A root of twelve frames with the road game and the next button on all of them, that counts
/// the advert-then-next requests it gets.
class HookedRoot : public rt::MovieClip, public IServiceHooks {
public:
    // Starts the game at once, with no title in between.
    void titlePlay(std::function<void()> playNow) override { playNow(); }
    void finalePlayed() override {}
    void showAds() override { ++adverts; }
    int adverts = 0;
};

TEST_F(GameStep9Test, OnlyOnItsOwnFrameDoesTheNextClickGoThroughTheAdvert) {
    rt::Timeline timeline;
    timeline.totalFrames = 12;
    // Each symbol gets a layer of its own with one span over frames 1 to 12, so the step finds
    // both children whichever frame the root stands on.
    for (const char* symbol : {"RoadGameClip", "btn_next"}) {
        rt::Span span;
        span.symbol = symbol;
        span.name = symbol == std::string("btn_next") ? "btnNext" : "stepMC";
        span.first = 1;
        span.last = 12;
        span.keys.push_back({});
        rt::Layer layer;
        layer.spans.push_back(span);
        timeline.layers.push_back(layer);
    }
    library().addClip("HookedRoot", std::make_shared<rt::Timeline>(timeline), "HookedRoot");
    library().registerClass<HookedRoot>("HookedRoot");
    API::eventListener.add(
        GameType::NEXT_GAME, [this](BusEvent&) { ++nextGames; }, busOwner);

    for (const int frame : {5, GameStep9::OWN_FRAME}) {
        nextGames = 0;
        auto hooked = library().make<HookedRoot>("HookedRoot");
        stage().addChild(hooked);
        hooked->gotoAndStop(frame);
        auto step = std::make_shared<GameStep9>();
        step->play(*hooked);
        // The win is sent by hand as the road game's own event. It makes the button visible
        // without a drive being played.
        rt::Event won(RoadGameClip::NEXT_GAME);
        hooked->getChildByName("stepMC")->dispatchEvent(won);
        auto* button = hooked->getChildByName("btnNext");
        ASSERT_TRUE(button->visible());
        const rt::Point p = button->getBounds(nullptr).centre();
        stage().pointerDown(p);
        stage().pointerUp(p);
        // On its own frame the step only calls showAds and leaves NEXT_GAME to the root; on frame
        // 5 it sends NEXT_GAME itself. Exactly one of the two counts is 1 in either case.
        const bool own = frame == GameStep9::OWN_FRAME;
        EXPECT_EQ(hooked->adverts, own ? 1 : 0) << "frame " << frame;
        EXPECT_EQ(nextGames, own ? 0 : 1) << "frame " << frame;
        // The step works on the hooked root's children, so it is ended before that root leaves the
        // stage.
        step->dispose();
        stage().removeChild(hooked.get());
    }
}

} // namespace
} // namespace game
