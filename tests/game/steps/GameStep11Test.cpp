// The decoration screen with the real art: slots, stickers, the tool panel, reset and show.

#include "game/webgame/common/ItemConter.h"
#include "tests/game/support/RealGameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Plays the decoration screen through scripted clicks and drags, then compares three things that
// must agree: the stored choices in DataVo, the frames shown on the car, and the stickers in their
// own container. A test first comes through the colour screen, so paint and roof item are already
// set on arrival. Slot items replace a frame on the car, while stickers are separate objects that
// the tool panel changes once one has been pressed. The last test follows both into the finale and
// back to the start.
class GameStep11Test : public testing::RealGameTest {
protected:
    /// The decoration screen of `model`, reached through the colour screen as in play.
    void openDecoration(int model, const std::string& onColourScreen = "") {
        // openScreen(11, ...) lands on frame 12, the colour screen; the 40 frames after btnNext
        // cover the change to frame 13.
        openScreen(11, model);
        ASSERT_EQ(run(onColourScreen + "click btnNext\nframes 40\n"), 0);
        ASSERT_EQ(root->currentFrame(), 13);
    }
    /// Drags sticker `n` out of the panel's sticker pages (on page 1) and lets it go at (x, y).
    int dragSticker(int n, double x, double y) {
        // btn4 is clicked first so that the sticker pages are open whichever panel was showing
        // before.
        return run("click btn4\nframes 2\ndrag dressController.stepMC.p4_" + std::to_string(n) + " " +
                   std::to_string(x) + " " + std::to_string(y) + " 6\nframes 2\n");
    }
    // Fetched from ItemConter and not from root, so the same helper serves on the decoration
    // screen and in the finale.
    rt::DisplayObjectContainer& stickers() { return *ItemConter::getHander(); }
    rt::DisplayObject& sticker(int index) { return *stickers().getChildAt(index); }
    bool toolShown() { return at("tool")->visible(); }
};

TEST_F(GameStep11Test, TappedAndDroppedItemsFillTheirSlotsAndOnlyStickersBringTheTools) {
    openDecoration(3);
    EXPECT_FALSE(toolShown());
    // No btn1 click is needed here: the item1 panel is the one open on arrival.
    ASSERT_EQ(run("click dressController.stepMC.p1_2\nframes 2\n"), 0);
    EXPECT_EQ(DataVo::data["item1"], 2);
    EXPECT_EQ(frameOf("pet.item1"), 2);

    ASSERT_EQ(run("click btn2\nframes 2\ndrag dressController.stepMC.p2_2 545 520 8\nframes 2\n"), 0);
    EXPECT_EQ(DataVo::data["item2"], 2);
    EXPECT_EQ(frameOf("pet.item2"), 2);

    // These items sit directly in dressController, without the stepMC level the other panels have.
    ASSERT_EQ(run("click btn3\nframes 2\nclick dressController.p3_4\nframes 2\n"), 0);
    EXPECT_EQ(frameOf("pet.item3"), 4);
    EXPECT_FALSE(toolShown());

    ASSERT_EQ(run("click btn4\nframes 2\nclick dressController.stepMC.p4_3\nframes 2\n"), 0);
    EXPECT_EQ(DataVo::data["item4"], 3);
    EXPECT_TRUE(toolShown());
    EXPECT_EQ(stickers().numChildren(), 0) << "a tap on the panel sticks nothing";
}

TEST_F(GameStep11Test, ResetBringsBackTheRoofItemTheModelCameWithAndKeepsThePaint) {
    // Model 8 comes in paint 5, so choosing p2 makes the 2 expected after the reset the player's
    // paint and not the model's own.
    openDecoration(8, "click p2\nframes 2\n");
    EXPECT_EQ(frameOf("pet.item2"), 20) << "the taxi's sign";
    ASSERT_EQ(run("click btn2\nframes 2\nclick dressController.stepMC.p2_5\nclick btn1\nframes 2\n"
                  "click dressController.stepMC.p1_3\nframes 2\n"),
              0);
    ASSERT_EQ(dragSticker(1, 440, 540), 0);
    ASSERT_EQ(frameOf("pet.item2"), 5);

    ASSERT_EQ(run("click btnReset\nframes 2\n"), 0);
    // The whole map is compared, so a leftover or additional key fails too.
    EXPECT_EQ(DataVo::data,
              (std::map<std::string, int>{{"item1", 13}, {"item2", 20}, {"item3", 1}, {"item4", 1}}));
    EXPECT_EQ(frameOf("pet.item2"), 20);
    EXPECT_EQ(frameOf("pet.item1"), 13);
    EXPECT_EQ(stickers().numChildren(), 0);
    EXPECT_EQ(stickers().x(), 0);
    EXPECT_EQ(DataVo::carColorIndex, 2);
    EXPECT_EQ(frameOf("pet.car"), 2);
}

TEST_F(GameStep11Test, AStickerShrinksToAFifthGrowsToFiveTimesAndTurnsByFiveDegrees) {
    openDecoration(5);
    ASSERT_EQ(dragSticker(1, 440, 540), 0);
    ASSERT_EQ(stickers().numChildren(), 1);
    EXPECT_EQ(sticker(0).name(), "p1wupin");
    // A press on the placed sticker picks it as the one the tools act on.
    ASSERT_EQ(run("click 440 540\n"), 0);

    // More presses than the limits need: at 0.2 a press, the step seen where one press takes 1 to
    // 1.2, four would bring 1 down to 0.2 and 24 would bring 0.2 up to 5.
    std::string presses;
    for (int i = 0; i < 6; ++i)
        presses += "click tool.x_mc\n";
    ASSERT_EQ(run(presses), 0);
    EXPECT_NEAR(sticker(0).scaleX(), 0.2, 1e-9);
    EXPECT_NEAR(sticker(0).scaleY(), 0.2, 1e-9);
    presses.clear();
    for (int i = 0; i < 30; ++i)
        presses += "click tool.d_mc\n";
    ASSERT_EQ(run(presses), 0);
    EXPECT_DOUBLE_EQ(sticker(0).scaleX(), 5);
    ASSERT_EQ(run("click tool.z_mc\nclick tool.z_mc\nclick tool.z_mc\n"), 0);
    EXPECT_NEAR(sticker(0).rotation(), 15, 1e-9);
}

TEST_F(GameStep11Test, AStickerLetGoAtXNineHundredOrFurtherRightIsNotPlaced) {
    openDecoration(2);
    for (const auto& [x, placed] : {std::pair{899.0, 1}, {900.0, 0}, {1000.0, 0}}) {
        // Stickers stay between rows, so the difference is checked: the first row leaves one
        // behind, and the next two must add none to it.
        const int before = stickers().numChildren();
        ASSERT_EQ(dragSticker(2, x, 300), 0);
        EXPECT_EQ(stickers().numChildren() - before, placed) << "let go at x " << x;
    }
    EXPECT_DOUBLE_EQ(sticker(0).x(), 899);
    EXPECT_DOUBLE_EQ(sticker(0).y(), 300);
}

TEST_F(GameStep11Test, AfterADeleteTheToolsWaitUntilAnotherStickerIsPressed) {
    openDecoration(6);
    ASSERT_EQ(dragSticker(1, 440, 540), 0);
    ASSERT_EQ(dragSticker(2, 650, 540), 0);
    ASSERT_EQ(run("click 440 540\nclick tool.s_mc\nframes 2\n"), 0);
    ASSERT_EQ(stickers().numChildren(), 1);
    // The deleted sticker was at index 0, so the remaining one has moved down to that index.
    EXPECT_EQ(sticker(0).name(), "p2wupin");
    EXPECT_FALSE(toolShown());

    ASSERT_EQ(run("click dressController.stepMC.p4_3\nframes 2\n"), 0);
    ASSERT_TRUE(toolShown()) << "a sticker chosen on the panel shows the tools";
    // Growing and deleting are both tried without a pick; the remaining sticker must keep its
    // scale of 1 and its place in the container.
    ASSERT_EQ(run("click tool.d_mc\nclick tool.s_mc\n"), 0);
    EXPECT_EQ(stickers().numChildren(), 1) << "nothing is picked to act on";
    EXPECT_DOUBLE_EQ(sticker(0).scaleX(), 1);

    ASSERT_EQ(run("click 650 540\nclick tool.d_mc\n"), 0);
    EXPECT_NEAR(sticker(0).scaleX(), 1.2, 1e-9);
}

TEST_F(GameStep11Test, ShowTakesTheStickersToTheFinaleWhereTheyLetTapsThrough) {
    openDecoration(9, "click p4\nframes 2\n");
    ASSERT_EQ(run("click btn2\nframes 2\nclick dressController.stepMC.p2_3\nframes 2\n"), 0);
    ASSERT_EQ(dragSticker(1, 440, 540), 0);
    ASSERT_EQ(dragSticker(2, 195, 662), 0) << "lands on the camera button of the finale";
    // Measured before btnShow, as an offset from the car's origin, because both the container and
    // the car sit elsewhere in the finale and plain stage positions would differ.
    const rt::Point onCar = sticker(0).localToGlobal({0, 0}) - at("pet")->localToGlobal({0, 0});

    ASSERT_EQ(run("click btnShow\nframes 48\n"), 0);
    ASSERT_EQ(root->currentFrame(), 14);
    EXPECT_DOUBLE_EQ(stickers().x(), 95);
    EXPECT_DOUBLE_EQ(stickers().y(), -12);
    const rt::Point onFinale = sticker(0).localToGlobal({0, 0}) - at("pet")->localToGlobal({0, 0});
    EXPECT_NEAR(onFinale.x, onCar.x, 1e-9) << "the star stays where it was put on the car";
    EXPECT_NEAR(onFinale.y, onCar.y, 1e-9);
    EXPECT_EQ(frameOf("pet"), 9);
    EXPECT_EQ(frameOf("pet.car"), 4);
    EXPECT_EQ(frameOf("pet.item2"), 3);

    // The second sticker was dropped at (195, 662); with the container moved by (95, -12) it now
    // lies at about (290, 650), over this button.
    ASSERT_EQ(run("click btnPrint\nframes 2\n"), 0);
    EXPECT_EQ(pictures->offers.size(), 1u) << "the sticker over the camera button lets the tap through";
    ASSERT_EQ(run("click btnReplay\nframes 2\n"), 0);
    // The container carries its stickers from one screen to the next, so replay must empty it or
    // they would turn up in the next game.
    EXPECT_EQ(stickers().numChildren(), 0);
    EXPECT_EQ(root->currentFrame(), 2);
}

} // namespace
} // namespace game
