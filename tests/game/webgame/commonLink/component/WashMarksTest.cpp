/*
 * Checks how the three washing marks handle their timelines: a bubble holds the look it was given,
 * a drip waits for show before it runs, and a stain restarts a nested animation. SetUp builds
 * small clips with the same nesting as the art and binds them to the classes by name. Each test
 * then makes a mark, puts it on the stage and lets frames run, since staying on a frame can only
 * be told from playing on once time has passed.
 */
#include "game/webgame/commonLink/component/Bubble.h"
#include "game/webgame/commonLink/component/Drip.h"
#include "game/webgame/commonLink/component/Waterstain.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// The marks as the art makes them: a bubble with its looks on "content" (or on itself), a
/// drip of 4 frames and a stain whose picture "a" holds the animation "a".
class WashMarksTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        library().registerClass<Bubble>("Bubble");
        library().registerClass<Drip>("Drip");
        library().registerClass<Waterstain>("Waterstain");
        // Five frames stand for five looks, so look n is simply frame n.
        library().addClip("BubbleLooks", timeline(5, {layer({span("square", "", 1, 5)})}));
        library().addClip("BubbleArt", timeline(1, {layer({span("BubbleLooks", "content", 1, 1)})}),
                          "Bubble");
        // Here the looks are frames of the bubble itself, with no "content" child, to cover the
        // second way a bubble can be drawn.
        library().addClip("PlainBubbleArt", timeline(5, {layer({span("square", "", 1, 5)})}), "Bubble");
        library().addClip("DripArt", timeline(4, {layer({span("square", "", 1, 4)})}), "Drip");
        library().addClip("StainAnimation", timeline(6, {layer({span("square", "", 1, 6)})}));
        library().addClip("StainPicture", timeline(1, {layer({span("StainAnimation", "a", 1, 1)})}));
        library().addClip("StainArt", timeline(1, {layer({span("StainPicture", "a", 1, 1)})}), "Waterstain");
    }
};

TEST_F(WashMarksTest, ABubbleShowsTheLookItIsGivenAndStaysOnIt) {
    for (const char* art : {"BubbleArt", "PlainBubbleArt"}) {
        SCOPED_TRACE(art);
        auto bubble = library().make<Bubble>(art);
        ASSERT_NE(bubble, nullptr);
        stage().addChild(bubble);
        auto* looks = bubble->getChildByNameAs<rt::MovieClip>("content");
        // Without a "content" child the bubble is its own set of looks.
        if (!looks)
            looks = bubble.get();
        EXPECT_EQ(looks->currentFrame(), 1);
        for (int look : {4, 2, 5}) {
            bubble->setShowNum(look);
            // A clip left playing would have moved on during these three frames.
            runFrames(3);
            EXPECT_EQ(bubble->showNum(), look);
            EXPECT_EQ(looks->currentFrame(), look);
        }
        EXPECT_FALSE(bubble->mouseEnabled());
        EXPECT_FALSE(bubble->mouseChildren());
        // The point has to be covered by the bubble's square for this to mean anything; the stage
        // answers because the bubble takes no pointer input.
        EXPECT_EQ(stage().objectUnder({50, 50}), &stage()) << "the pointer goes through foam";
        bubble->remove();
        EXPECT_EQ(bubble->parent(), nullptr);
        // A second remove, now without a parent, must do nothing.
        bubble->remove();
    }
}

TEST_F(WashMarksTest, ADripWaitsInvisibleOnFrameOneUntilItIsSetRunning) {
    auto drip = library().make<Drip>("DripArt");
    stage().addChild(drip);
    runFrames(3);
    EXPECT_EQ(drip->alpha(), 0);
    EXPECT_EQ(drip->currentFrame(), 1);
    drip->show();
    // Two frames take the drip from frame 1 to frame 3, which shows that it started at the
    // beginning and was not already running.
    runFrames(2);
    EXPECT_EQ(drip->currentFrame(), 3);
}

TEST_F(WashMarksTest, AStainPlaysItsAnimationFromTheStartWhenShown) {
    auto stain = library().make<Waterstain>("StainArt");
    stage().addChild(stain);
    runFrames(1);
    // The animation is two levels down, and both levels are named "a": first the picture, then the
    // clip inside it.
    auto* animation = stain->getChildByNameAs<rt::MovieClip>("a")->getChildByNameAs<rt::MovieClip>("a");
    // Parks the animation away from its start and stops it, so show has to both rewind it and set
    // it playing.
    animation->gotoAndStop(5);
    stain->show();
    EXPECT_EQ(animation->currentFrame(), 1);
    runFrames(1);
    EXPECT_EQ(animation->currentFrame(), 2);
}

} // namespace
} // namespace game
