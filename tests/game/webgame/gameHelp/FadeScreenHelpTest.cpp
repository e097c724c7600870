/*
 * Starts the fade first without a container and then twice, 12 frames apart, on a root held weakly
 * by the static stage pointer.
 */
#include "game/webgame/gameHelp/FadeScreenHelp.h"

#include "runtime/core/Shape.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using FadeScreenHelpTest = testing::GameTest;

TEST_F(FadeScreenHelpTest, EachStartFadesItsOwnSquareAndWithoutAContainerNothingHappens) {
    FadeScreenHelp::stage.reset();
    FadeScreenHelp().start();

    auto root = std::make_shared<rt::MovieClip>();
    stage().addChild(root);
    FadeScreenHelp::stage = root->weak_from_this();
    FadeScreenHelp fade;
    fade.start();
    runFrames(12);
    fade.start();
    ASSERT_EQ(root->numChildren(), 2);
    // The older square is 12 frames further on and therefore fainter.
    EXPECT_LT(root->getChildAt(0)->alpha(), root->getChildAt(1)->alpha());
    EXPECT_TRUE(dynamic_cast<rt::Shape*>(root->getChildAt(1)));
    // The first square has now run 12 + 25 = 37 frames and the second only 25, so one is left.
    runFrames(25); // the first is past 1.5 s
    EXPECT_EQ(root->numChildren(), 1);
    runFrames(12);
    EXPECT_EQ(root->numChildren(), 0);
}

} // namespace
} // namespace game
