// The colour screen with the real art: the model's own paint and roof item, and the swatches.

#include "tests/game/support/RealGameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class GameStep10Test : public testing::RealGameTest {};

struct ModelLook {
    int model;
    int colour;
    int roofItem;
};
class ModelLookTest : public testing::RealGameTest, public ::testing::WithParamInterface<ModelLook> {};

TEST_P(ModelLookTest, EachModelComesInItsOwnPaintAndRoofItem) {
    const ModelLook c = GetParam();
    DataVo::carColorIndex = 12; // a paint left from an earlier game
    DataVo::data["item2"] = 7;
    openScreen(11, c.model);
    ASSERT_EQ(root->currentFrame(), 12);
    EXPECT_EQ(frameOf("pet"), c.model);
    EXPECT_EQ(DataVo::carColorIndex, c.colour);
    EXPECT_EQ(DataVo::data["item2"], c.roofItem);
    EXPECT_EQ(frameOf("pet.car"), c.colour);
    EXPECT_EQ(frameOf("pet.item2"), c.roofItem);
    EXPECT_EQ(frameOf("pet.item1"), 13) << "no pattern yet";
    EXPECT_EQ(frameOf("carModel"), c.model) << "the photo on the wall";
}

// Models 1 to 5 share paint 1 and a bare roof; the others wear what they came with.
INSTANTIATE_TEST_SUITE_P(Models, ModelLookTest,
                         ::testing::Values(ModelLook{1, 1, 1}, ModelLook{4, 1, 1}, ModelLook{6, 10, 13},
                                           ModelLook{7, 7, 16}, ModelLook{8, 5, 20}, ModelLook{9, 11, 18},
                                           ModelLook{10, 3, 14}));

TEST_F(GameStep10Test, ASwatchPaintsTheBodyWithItsNumberAndThePaintStaysForTheDecoration) {
    openScreen(11, 3);
    for (const auto& [swatch, colour] : {std::pair{"p12", 12}, {"p1", 1}, {"p10", 10}, {"p7", 7}}) {
        EXPECT_EQ(run(std::string("click ") + swatch + "\nframes 2\n"), 0);
        EXPECT_EQ(DataVo::carColorIndex, colour) << swatch;
        EXPECT_EQ(frameOf("pet.car"), colour) << swatch;
    }
    const int popsBefore = plays("pop");
    EXPECT_EQ(run("click btnNext\nframes 40\n"), 0);
    EXPECT_EQ(plays("pop"), popsBefore) << "next makes no sound here";
    ASSERT_EQ(root->currentFrame(), 13);
    EXPECT_EQ(frameOf("pet.car"), 7);
    EXPECT_EQ(frameOf("pet"), 3);
}

} // namespace
} // namespace game
