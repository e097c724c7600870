/*
 * Sends effect events over the global bus and checks what the effect manager puts on the root
 * clip: a movie clip that plays once, and above it a blocker that keeps clicks from what lies
 * below. The full-stage button under both acts as the probe, since a click that reaches it proves
 * that nothing blocks. Time moves by running frames, so the point at which a clip ends and the
 * blocker goes can be checked to the tick. The art must be loaded and the manager initialised with
 * the root before an event is sent.
 */
#include "game/webgame/common/EffectManager.h"

#include "game/webgame/common/API.h"
#include "game/webgame/common/EffectType.h"
#include "game/webgame/common/GameType.h"
#include "runtime/assets/AssetLibrary.h"
#include "tests/game/webgame/common/SoundFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// The root clip on the stage with a button covering the whole stage under it, the game's art
/// in the library and the effect player initialised with the root.
class EffectManagerTest : public testing::SoundTest {
protected:
    std::shared_ptr<rt::MovieClip> root = std::make_shared<rt::MovieClip>();
    std::shared_ptr<rt::Sprite> button = box(0, 0, 2000);
    int clicks = 0;

    void SetUp() override {
        SoundTest::SetUp();
        ASSERT_TRUE(rt::assets::AssetLibrary::loadArt(SUDSWORTH_ART_DIR, library()).ok());
        stage().addChild(root);
        root->addChild(button);
        button->addEventListener(rt::MouseEvent::CLICK, [this](rt::Event&) { ++clicks; });
        EffectManager::init(*root);
    }

    /// A press and release at `p`; whether the button heard the click.
    bool clickReaches(rt::Point p = {640, 384}) {
        const int before = clicks;
        stage().pointerMove(p);
        stage().pointerDown(p);
        stage().pointerUp(p);
        return clicks > before;
    }
    /// The effect clips on the root now.
    std::vector<rt::MovieClip*> effects() const {
        std::vector<rt::MovieClip*> found;
        for (const auto& child : root->children()) {
            if (auto* clip = child->asMovieClip())
                found.push_back(clip);
        }
        return found;
    }
    bool blocking() const { return EffectManager::blocker()->parent() == root.get(); }
};

TEST_F(EffectManagerTest, TheGoldEffectPlaysAtTheStageCentreAndBlocksClicksUntilItsLastFrame) {
    API::eventListener.send(GameType::EFFECT, EffectType::ADD_GOLD);

    const auto shown = effects();
    ASSERT_EQ(shown.size(), 1u);
    rt::MovieClip* gold = shown[0];
    EXPECT_EQ(gold->totalFrames(), 30);
    // The middle of the 1280 by 768 stage: 1280 / 2 = 640 and 768 / 2 = 384.
    EXPECT_EQ(gold->x(), 640);
    EXPECT_EQ(gold->y(), 384);
    EXPECT_EQ(root->getChildAt(root->numChildren() - 1), EffectManager::blocker()) << "the blocker is on top";

    // A new clip shows its first frame for one tick, then plays 29 more to its last.
    for (int tick = 0; tick < 30; ++tick) {
        // The click is tried before the tick, so the thirty rounds cover the clip from its first
        // frame to its last, and the checks after the loop see the state right after the thirtieth
        // tick.
        ASSERT_FALSE(clickReaches()) << "frame " << gold->currentFrame();
        ASSERT_FALSE(clickReaches({1279, 767})) << "the blocker covers the whole stage";
        runFrames(1);
    }
    EXPECT_TRUE(effects().empty()) << "gone at its last frame";
    EXPECT_FALSE(blocking());
    EXPECT_TRUE(clickReaches());
}

TEST_F(EffectManagerTest, AnEffectTheLibraryLacksShowsNothingAndBlocksNothing) {
    // The end of a clip is what takes the blocker down, so an effect without a clip must not put
    // one up, or the stage would stay blocked.
    API::eventListener.send(GameType::EFFECT, EffectType::UNLOCK);
    EXPECT_TRUE(effects().empty());
    EXPECT_FALSE(blocking());
    EXPECT_TRUE(clickReaches());
}

TEST_F(EffectManagerTest, AnEffectGoesWhereTheEventSaysWhenItSays) {
    BusEvent event(GameType::EFFECT, EffectType::ADD_GOLD);
    // The send calls used here carry no point, so the event is built by hand and given straight to
    // the handler.
    event.helpData = rt::Point{100, 50};
    EffectManager::playEffectHandler(event);
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_EQ(effects()[0]->x(), 100);
    EXPECT_EQ(effects()[0]->y(), 50);
}

TEST_F(EffectManagerTest, OnAnOddStageTheCentreIsCutToWholeNumbersAndTheBlockerCoversIt) {
    stage().setStageSize(1001, 601);
    // The manager is initialised again after the resize so that it works with the new size. Half
    // of 1001 is 500.5, cut to 500, and half of 601 is 300.5, cut to 300; (1000, 600) is the last
    // whole point the blocker must cover.
    EffectManager::init(*root);
    API::eventListener.send(GameType::EFFECT, EffectType::ADD_GOLD);
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_EQ(effects()[0]->x(), 500);
    EXPECT_EQ(effects()[0]->y(), 300);
    EXPECT_FALSE(clickReaches({1000, 600}));
}

TEST_F(EffectManagerTest, ASecondEffectKeepsTheBlockerUntilItTooHasEnded) {
    API::eventListener.send(GameType::EFFECT, EffectType::ADD_GOLD);
    // A clip lasts 30 ticks. The first ends at tick 30, while the second, started at tick 10, runs
    // until tick 40, so the blocker must survive the first ending and go with the second.
    runFrames(10);
    API::eventListener.send(GameType::EFFECT, EffectType::ADD_GOLD);
    runFrames(20);
    EXPECT_EQ(effects().size(), 1u) << "the first has ended";
    EXPECT_FALSE(clickReaches({20, 20})) << "away from the second one's coin";
    runFrames(10);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(clickReaches({20, 20}));
}

TEST_F(EffectManagerTest, InitialisingAgainListensOnce) {
    // SetUp has already initialised the manager, so a second listener would show here as two clips
    // for one event.
    EffectManager::init(*root);
    API::eventListener.send(GameType::EFFECT, EffectType::ADD_GOLD);
    EXPECT_EQ(effects().size(), 1u);
}

TEST_F(EffectManagerTest, ADataTypeThatNamesASoundPlaysItOnce) {
    addSound("addGoldSound");
    API::eventListener.send(GameType::EFFECT, EffectType::ADD_GOLD, "addGoldSound");
    API::eventListener.send(GameType::EFFECT, EffectType::ADD_GOLD, "noSuchSound");
    const auto jingles = plays("addGoldSound");
    ASSERT_EQ(jingles.size(), 1u);
    EXPECT_EQ(jingles[0].loops, 1);
    EXPECT_EQ(audio->actions().size(), 1u) << "an unknown data type plays nothing";
    // The unknown sound does not hold back its effect: both events show a clip.
    EXPECT_EQ(effects().size(), 2u);
}

} // namespace
} // namespace game
