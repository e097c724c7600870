// The small clips of the mini-game with their real art: the count-down, the loading screen and
// the three symbols that only keep a pose, hide themselves or loop.

#include "game/minigame/CountNumMC.h"
#include "game/minigame/InvisibleClip.h"
#include "game/minigame/LoadingNextClip.h"
#include "game/minigame/PlainLoopClip.h"
#include "game/minigame/StillPictureClip.h"
#include "runtime/core/Stage.h"
#include "tests/game/support/RealGameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Runs short timeline clips, made from the real art library, on a stage frame by frame and checks
// where each one stops, what it tells the outside and whether it still takes presses. A test makes
// a clip, puts it on the stage directly or inside the shared holder, and steps the frames. Events
// from either place add to one counter, so an expected count covers the whole test so far.
class TimelineSymbolsTest : public testing::RealGameTest {
protected:
    /// A parent on the stage that counts the events of `type` it hears.
    std::shared_ptr<rt::Sprite> holder = std::make_shared<rt::Sprite>();
    int heard = 0;

    void listen(const char* type) {
        stage().addChild(holder);
        holder->addEventListener(type, [this](rt::Event&) { ++heard; });
    }
    template <class T>
    std::shared_ptr<T> make(const char* name) {
        auto clip = library().make<T>(name);
        EXPECT_TRUE(clip) << name;
        return clip;
    }
    void clickAt(const rt::DisplayObject& object) {
        const rt::Point p = object.getBounds(nullptr).centre();
        stage().pointerDown(p);
        stage().pointerUp(p);
    }
};

TEST_F(TimelineSymbolsTest, TheCountDownSaysSoOnceOnItsLastFrameAndLeaves) {
    auto count = make<CountNumMC>("CountNumMC");
    count->addEventListener(CountNumMC::PLAY_TO_GAME, [this](rt::Event&) { ++heard; });
    stage().addChild(holder);
    holder->addChild(count);
    // The first frame run still shows frame 1, so the last one is reached after LAST_FRAME runs
    // and not one earlier.
    runFrames(CountNumMC::LAST_FRAME - 1);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(count->parent(), holder.get());
    runFrames(1);
    EXPECT_EQ(heard, 1);
    // The local shared pointer keeps the clip alive once it has left the holder, so its frame and
    // play state can still be read.
    EXPECT_EQ(count->parent(), nullptr);
    EXPECT_EQ(count->currentFrame(), CountNumMC::LAST_FRAME);
    EXPECT_FALSE(count->isPlaying());

    // Without a parent the last frame says nothing.
    auto orphan = make<CountNumMC>("CountNumMC");
    // The orphan adds to the same counter, so the 1 below is still the first clip's event.
    orphan->addEventListener(CountNumMC::PLAY_TO_GAME, [this](rt::Event&) { ++heard; });
    orphan->gotoAndStop(CountNumMC::LAST_FRAME);
    EXPECT_EQ(heard, 1);
}

TEST_F(TimelineSymbolsTest, TheLoadingScreenWaitsOnItsLastFrameAndEveryTapOnNextTellsItsParent) {
    listen(LoadingNextClip::LOADING_END);
    auto loading = make<LoadingNextClip>("LoadingNextClip");
    loading->setPosition(640, 400);
    holder->addChild(loading);
    runFrames(LoadingNextClip::LAST_FRAME - 1);
    EXPECT_EQ(loading->getChildByName("nextbtn"), nullptr) << "no button while it loads";
    // One frame reaches the end of the timeline; the other 24 let the button settle, since clickAt
    // aims at the centre of the bounds it has at that moment.
    runFrames(1 + 24); // the button pops in
    EXPECT_EQ(loading->currentFrame(), LoadingNextClip::LAST_FRAME);
    EXPECT_FALSE(loading->isPlaying());
    auto* next = loading->getChildByName("nextbtn");
    ASSERT_NE(next, nullptr);
    clickAt(*next);
    clickAt(*next);
    EXPECT_EQ(heard, 2);
}

TEST_F(TimelineSymbolsTest, AStillPictureKeepsItsFirstPose) {
    auto still = make<StillPictureClip>("StillPictureClip");
    stage().addChild(still);
    runFrames(30);
    EXPECT_EQ(still->currentFrame(), 1);
    EXPECT_DOUBLE_EQ(still->getChildByName("picture")->scaleX(), 1.3);
}

TEST_F(TimelineSymbolsTest, AnInvisibleShapeIsNeverSeenButKeepsItsPlaceAndItsPresses) {
    auto shape = make<InvisibleClip>("InvisibleClip");
    stage().addChild(shape);
    shape->addEventListener(rt::MouseEvent::MOUSE_DOWN, [this](rt::Event&) { ++heard; });
    runFrames(1);
    // Hidden through alpha and not through the visible flag, so the shape can still be hit by the
    // press below.
    EXPECT_EQ(shape->alpha(), 0);
    EXPECT_GT(shape->width(), 100);
    EXPECT_GT(shape->height(), 100);
    clickAt(*shape);
    EXPECT_EQ(heard, 1);
}

TEST_F(TimelineSymbolsTest, APlainLoopPlaysRoundAndRound) {
    auto loop = make<PlainLoopClip>("PlainLoopClip");
    stage().addChild(loop);
    const int frames = loop->totalFrames();
    // With a single frame, the wrap back to 1 could not be told from standing still.
    ASSERT_GT(frames, 1);
    runFrames(frames);
    EXPECT_EQ(loop->currentFrame(), frames);
    runFrames(1);
    EXPECT_EQ(loop->currentFrame(), 1);
    EXPECT_TRUE(loop->isPlaying());
}

} // namespace
} // namespace game
