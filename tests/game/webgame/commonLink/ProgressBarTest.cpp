/*
 * Runs a progress bar frame by frame and follows two separate things: the whole-number value,
 * which changes at once, and the drawn fill, which chases value divided by total like a damped
 * spring. The art starts with a full mask, so tests that need an empty bar set the value to 0
 * first, which also clears the spring's speed. Showing and hiding animate the vertical scale on
 * their own.
 */
#include "game/webgame/commonLink/ProgressBar.h"

#include "tests/game/support/GameFixture.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace game {
namespace {

/// A progress bar made from its art, whose "mcMask" starts full, on the stage.
class ProgressBarTest : public testing::GameTest {
protected:
    std::shared_ptr<ProgressBar> bar;

    void SetUp() override {
        GameTest::SetUp();
        // The class has to be registered before make, so that the clip comes out as a ProgressBar.
        library().registerClass<ProgressBar>("ProgressBar");
        library().addClip("progressBarArt", timeline(1, {layer({span("square", "mcMask", 1, 1)})}),
                          "ProgressBar");
        bar = library().make<ProgressBar>("progressBarArt");
        ASSERT_TRUE(bar);
        stage().addChild(bar);
    }
    // Runs the given number of frames and returns the fill after each one, so a test can look at
    // the peak as well as the end.
    std::vector<double> fills(int frames) {
        std::vector<double> out;
        for (int i = 0; i < frames; ++i) {
            runFrames(1);
            out.push_back(bar->fill());
        }
        return out;
    }
};

TEST_F(ProgressBarTest, TotalAndValue) {
    bar->setTotal(10);
    // Fractions are dropped, not rounded: 7.9 counts as 7.
    bar->setValue(7.9);
    EXPECT_EQ(bar->value(), 7);
    EXPECT_FALSE(bar->hasDone());
    bar->setValue(10);
    EXPECT_TRUE(bar->hasDone());
    bar->setTotal(4);
    EXPECT_EQ(bar->value(), 0) << "a new total starts from nothing";
    EXPECT_EQ(bar->total(), 4);
    // With a total of 0 the value 0 already reaches it, so the bar counts as done.
    bar->setTotal(0);
    EXPECT_TRUE(bar->hasDone());
}

TEST_F(ProgressBarTest, TheFillSpringsTowardTheShareOvershootsAndSettles) {
    bar->setTotal(10);
    bar->setValue(0);
    EXPECT_EQ(bar->fill(), 0) << "0 empties at once";
    bar->setValue(5);
    const auto seen = fills(60);
    // v = 0.8 v + 0.5 (50 − 100 fill); fill += v / 100
    EXPECT_DOUBLE_EQ(seen[0], 0.25);
    // The first frame gives v = 0.5 × 50 = 25 and a fill of 0.25. The second gives v = 0.8 × 25 +
    // 0.5 × 25 = 32.5, which adds 0.325.
    EXPECT_DOUBLE_EQ(seen[1], 0.575);
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.55);
    EXPECT_NEAR(seen.back(), 0.5, 1e-3);
}

TEST_F(ProgressBarTest, ZeroEmptiesAtOnceAndStaysDownBelowTheSmallestTarget) {
    bar->setTotal(10);
    bar->setValue(0);
    bar->setValue(10);
    fills(2); // moving fast
    bar->setValue(0);
    EXPECT_EQ(bar->fill(), 0);
    const auto seen = fills(40);
    EXPECT_LT(*std::max_element(seen.begin(), seen.end()), 0.002) << "no bounce from the old speed";
    // The fill settles at 0.001 and not at 0, because the spring's target never goes below that.
    EXPECT_NEAR(seen.back(), 0.001, 1e-4);
}

TEST_F(ProgressBarTest, WithoutATotalTheFillRestsAtItsLowest) {
    bar->setValue(0);
    EXPECT_NEAR(fills(40).back(), 0.001, 1e-4);
}

TEST_F(ProgressBarTest, ShowGrowsTheBarOnceUntilInit) {
    bar->setVisible(false);
    bar->show();
    EXPECT_TRUE(bar->visible());
    EXPECT_EQ(bar->scaleY(), 0);
    runFrames(4);
    const double growing = bar->scaleY();
    EXPECT_GT(growing, 0);
    bar->show();
    EXPECT_EQ(bar->scaleY(), growing) << "a second show does not start again";
    runFrames(12);
    EXPECT_DOUBLE_EQ(bar->scaleY(), 1);
    // init makes the bar ready to grow again; without it the next show would leave the scale at 1.
    bar->init();
    bar->show();
    EXPECT_EQ(bar->scaleY(), 0);
}

TEST_F(ProgressBarTest, HideShrinksTheVisibleBarAway) {
    bar->setVisible(false);
    bar->hide();
    EXPECT_TRUE(bar->visible());
    // hide first puts even an invisible bar on view at full height, so that there is something to
    // shrink.
    EXPECT_EQ(bar->scaleY(), 1);
    runFrames(12);
    EXPECT_EQ(bar->scaleY(), 0);
}

TEST_F(ProgressBarTest, RemoveStopsTheFill) {
    bar->setTotal(10);
    bar->setValue(0);
    bar->setValue(10);
    // Two frames leave the fill in mid-flight, so a spring still running after remove would be
    // seen to move it.
    fills(2);
    bar->remove();
    const double stopped = bar->fill();
    fills(5);
    EXPECT_EQ(bar->fill(), stopped);
}

} // namespace
} // namespace game
