/*
 * Drives the cursor manager by moving the stage pointer and checking, after a move, two facts
 * together: whether the held sponge shows and whether the system pointer shows. Over a registered
 * target the sponge hides and the pointer appears; elsewhere it is the other way round. Targets
 * are held in two sets, dynamic and static, which are cleared separately. The manager is a single
 * instance shared by the tests, so what a test registers can outlast it unless it is taken out
 * again.
 */
#include "game/webgame/common/CursorManager.h"

#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// The next button at (0, 0) and the volume slider at (200, 0), each 100 wide (the button with
/// a child, to move between), and the sponge held as the hand item with the pointer hidden.
class CursorManagerTest : public testing::GameTest {
protected:
    std::shared_ptr<rt::Sprite> nextBtn = box(0, 0);
    std::shared_ptr<rt::Sprite> slider = box(200, 0);
    std::shared_ptr<rt::Sprite> sponge = box(600, 600, 20);
    CursorManager& cursor = CursorManager::getInstance();

    void SetUp() override {
        GameTest::SetUp();
        nextBtn->addChild(box(50, 0, 50));
        for (const auto& o : {nextBtn, slider, sponge})
            stage().addChild(o);
        // The pointer starts away from the three boxes, so the first move of a test onto a target
        // is a real entry.
        stage().pointerMove({500, 500});
        cursor.addDynamic(nextBtn.get());
        cursor.addStatic(slider.get());
    }
    void TearDown() override {
        // Clearing the dynamic targets does not touch the static set, so the slider has to be
        // taken out by hand before the next test uses the same manager.
        cursor.removeStatic(slider.get());
        GameTest::TearDown();
    }
    void holdSponge() {
        // Setting a hand item changes neither its own visibility nor the pointer's, so the pointer
        // must be hidden separately to reach the SPONGE state.
        CursorManager::hideSystemPointer();
        cursor.addHandsItem(sponge);
    }
    /// Whether the sponge and the system pointer show after moving to `p`.
    std::pair<bool, bool> after(rt::Point p) {
        stage().pointerMove(p);
        return {sponge->visible(), stage().pointerVisible()};
    }
    static constexpr std::pair<bool, bool> SPONGE{true, false};
    static constexpr std::pair<bool, bool> POINTER{false, true};
};

TEST_F(CursorManagerTest, TheHeldToolStepsAsideOverRegisteredTargetsAsAWhole) {
    holdSponge();
    EXPECT_EQ(after({10, 10}), POINTER);
    // The child covers x 50 to 100, so 75 goes from the button to its child without leaving the
    // button's area. The gap at 150 lies between the button, ending at 100, and the slider,
    // starting at 200.
    EXPECT_EQ(after({75, 10}), POINTER) << "onto the button's own child";
    EXPECT_EQ(after({150, 10}), SPONGE);
    EXPECT_EQ(after({250, 10}), POINTER);
    EXPECT_EQ(after({500, 10}), SPONGE);
}

TEST_F(CursorManagerTest, WithoutAHandItemThePointerIsLeftAlone) {
    for (const bool shown : {true, false}) {
        stage().setPointerVisible(shown);
        EXPECT_EQ(after({10, 10}).second, shown);
        EXPECT_EQ(after({500, 10}).second, shown);
        EXPECT_EQ(after({250, 10}).second, shown);
        EXPECT_EQ(after({500, 10}).second, shown);
    }
}

TEST_F(CursorManagerTest, ClearingTheStepsTargetsKeepsTheStaticOnes) {
    holdSponge();
    cursor.addDynamic(slider.get()); // in both sets
    cursor.clearAllDynamic();
    EXPECT_FALSE(cursor.isDynamic(nextBtn.get()));
    EXPECT_EQ(after({10, 10}), SPONGE);
    EXPECT_EQ(after({250, 10}), POINTER) << "the static registration outlives the step's";
    EXPECT_TRUE(cursor.isStatic(slider.get()));
}

TEST_F(CursorManagerTest, ATargetThatLeavesTheStageIsDroppedUntilRegisteredAgain) {
    holdSponge();
    cursor.addDynamic(slider.get());
    // Leaving the stage removes the slider from both sets, and adding it back restores neither: at
    // x 250 the sponge stays until addStatic is called again.
    stage().removeChild(slider.get());
    EXPECT_FALSE(cursor.isStatic(slider.get()));
    EXPECT_FALSE(cursor.isDynamic(slider.get()));
    stage().addChild(slider);
    EXPECT_EQ(after({250, 10}), SPONGE);
    EXPECT_EQ(after({500, 10}), SPONGE);
    cursor.addStatic(slider.get());
    EXPECT_EQ(after({250, 10}), POINTER);
}

TEST_F(CursorManagerTest, RemovingAChildOfATargetKeepsTheTarget) {
    // The child's removal must not be mistaken for the button's own.
    nextBtn->removeChildAt(0);
    EXPECT_TRUE(cursor.isDynamic(nextBtn.get()));
}

TEST_F(CursorManagerTest, NoHandItemShowsThePointerAndLeavesTheOldItemAsItWas) {
    holdSponge();
    after({10, 10});
    // Hidden by hand first, so that the pointer showing afterwards can only come from passing
    // null.
    stage().setPointerVisible(false);
    cursor.addHandsItem(nullptr);
    EXPECT_TRUE(stage().pointerVisible());
    EXPECT_FALSE(sponge->visible());
    EXPECT_EQ(cursor.handsItem(), nullptr);

    stage().setPointerVisible(false);
    cursor.addHandsItem(sponge);
    EXPECT_FALSE(stage().pointerVisible()) << "setting an item changes neither";
    EXPECT_FALSE(sponge->visible());
}

TEST_F(CursorManagerTest, RemovingWhatIsNotRegisteredDoesNothing) {
    auto stranger = box(0, 0);
    cursor.removeStatic(stranger.get());
    // The slider is registered as static, so removing it from the dynamic set must leave that
    // registration alone.
    cursor.removeDynamic(slider.get());
    cursor.removeStatic(nullptr);
    EXPECT_TRUE(cursor.isStatic(slider.get()));
    EXPECT_TRUE(cursor.isDynamic(nextBtn.get()));
}

} // namespace
} // namespace game
