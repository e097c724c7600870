// Dragging an item from the panel toward the car, on the decoration screen with the real art.

#include "game/webgame/common/ParamEvent.h"
#include "game/webgame/commonLink/DressControllerPanel.h"
#include "tests/game/support/RealGameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Each test presses the centre of a panel button to pick an item up, glides the pointer frame by
// frame, and looks at the copy on top of the root, the button's alpha, the choices announced by
// the panel and the stored item number.
class DressItemHelpTest : public testing::RealGameTest {
protected:
    int choices = 0;

    void SetUp() override {
        RealGameTest::SetUp();
        openScreen(12, 1); // the round bubble car: its bounding box has empty corners
        // The tests look up the p2_ buttons of the step clip after this click; a script that fails
        // stops the setup here.
        ASSERT_EQ(run("click btn2\nframes 2\n"), 0);
        at("dressController")->addEventListener(ParamEvent::PARAM_EVENT, [this](rt::Event&) { ++choices; });
    }
    // The result is fed straight to the stage as a pointer position, so the bounds are taken
    // without a reference object.
    rt::Point centreOf(const std::string& path) { return at(path)->getBounds(nullptr).centre(); }
    rt::DisplayObject* button(int item) { return at("dressController.stepMC.p2_" + std::to_string(item)); }
    /// The copy in hand: the item class on top of the root.
    rt::MovieClip* copy() {
        // Looks at the topmost child only, so a copy lying under something else is not found. The
        // root needs at least one child, or the index would be -1.
        auto* top = root->getChildAt(root->numChildren() - 1)->asMovieClip();
        return top && top->className() == "Item2" ? top : nullptr;
    }
    void pickUp(int item) {
        const rt::Point from = centreOf("dressController.stepMC.p2_" + std::to_string(item));
        stage().pointerMove(from);
        stage().pointerDown(from);
    }
    // Moves in equal steps from wherever the pointer is now, one frame per step, and ends at the
    // target. With 4 frames the pointer stands at a quarter, a half, three quarters and the whole
    // way.
    void glideTo(rt::Point to, int frames = 8) {
        const rt::Point from = stage().pointer();
        for (int i = 1; i <= frames; ++i) {
            stage().pointerMove(from + (to - from) * (double(i) / frames));
            runFrames(1);
        }
    }
};

TEST_F(DressItemHelpTest, TheCopyHangsUnderTheFingerAndSwaysWhileTheButtonLooksLifted) {
    pickUp(3);
    ASSERT_NE(copy(), nullptr);
    // The item number picks the frame of the copy: item 3 shows frame 3.
    EXPECT_EQ(copy()->currentFrame(), 3);
    EXPECT_FALSE(copy()->mouseEnabled());
    EXPECT_DOUBLE_EQ(button(3)->alpha(), 0);
    EXPECT_FALSE(stage().pointerVisible());
    EXPECT_EQ(plays("pop"), 1);

    glideTo({700, 300}, 4);
    EXPECT_NEAR(copy()->localToGlobal({0, 0}).x, 700, 1e-6);
    EXPECT_NEAR(copy()->localToGlobal({0, 0}).y, 300, 1e-6);
    EXPECT_LT(copy()->rotation(), -5) << "moving left, it tilts anticlockwise";
    runFrames(24);
    EXPECT_NEAR(copy()->rotation(), 0, 0.5) << "held still, it hangs straight again";
}

TEST_F(DressItemHelpTest, OnlyALetGoOverTheCarsDrawnShapeAppliesTheItem) {
    const rt::DisplayObject& car = *at("pet");
    const rt::Rectangle box = car.getBounds(nullptr);
    struct Case {
        const char* where;
        rt::Point at;
        bool applies;
    };
    for (const Case& c : {Case{"the corner of the car's box", {box.x + 12, box.y + 12}, false},
                          Case{"the middle of the car", car.localToGlobal({0, -20}), true},
                          Case{"the floor beside the car", {box.x + box.width + 40, 560}, false}}) {
        SCOPED_TRACE(c.where);
        // These two asserts check the chosen points themselves. The corner must be inside the box
        // but outside the drawn shape, the middle inside both, and the floor outside both; should
        // the art change, the test stops here and not at a puzzling drop result.
        ASSERT_EQ(car.hitTestPoint(c.at.x, c.at.y, false),
                  c.where != std::string("the floor beside the car"));
        ASSERT_EQ(car.hitTestPoint(c.at.x, c.at.y, true), c.applies);
        // Both counters keep growing from pass to pass, so the checks below compare differences.
        const int choicesBefore = choices, popsBefore = plays("pop");
        // Reset each time because the applied drop stores 4; a drop without effect must leave this
        // 1 in place.
        DataVo::data["item2"] = 1;
        pickUp(4);
        glideTo(c.at);
        stage().pointerUp(c.at);
        runFrames(1);
        EXPECT_EQ(choices - choicesBefore, c.applies ? 1 : 0);
        EXPECT_EQ(DataVo::data["item2"], c.applies ? 4 : 1);
        EXPECT_EQ(plays("pop") - popsBefore, c.applies ? 2 : 1) << "a pop to pick up, and one to apply";
        EXPECT_EQ(copy(), nullptr) << "the copy is gone";
        EXPECT_DOUBLE_EQ(button(4)->alpha(), 1);
        EXPECT_TRUE(stage().pointerVisible());
    }
}

TEST_F(DressItemHelpTest, APickUpWhileAnotherItemIsHeldDropsTheFirstWithoutEffect) {
    pickUp(3);
    glideTo({600, 400}, 3);
    // Presses the second button with no release of the first, so the first item has to be given up
    // by the new pick-up itself.
    pickUp(5); // a second finger
    EXPECT_DOUBLE_EQ(button(3)->alpha(), 1);
    EXPECT_DOUBLE_EQ(button(5)->alpha(), 0);
    int copies = 0;
    // Walks all the children, since copy() sees only the top one and would miss a leftover copy
    // beneath it.
    for (const auto& child : root->children())
        copies += child->asMovieClip() && child->asMovieClip()->className() == "Item2";
    EXPECT_EQ(copies, 1);
    glideTo(at("pet")->localToGlobal({0, -20}));
    stage().pointerUp(stage().pointer());
    runFrames(1);
    // Only the drop of item 5 counts; the abandoned item 3 announced nothing.
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(DataVo::data["item2"], 5);
}

} // namespace
} // namespace game
