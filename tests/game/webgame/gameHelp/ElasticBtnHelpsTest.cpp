/*
 * Checks a helper that springs a control larger while the pointer is over it. The tests move the
 * pointer in or out, let the tween settle and read the scale, which is always compared with the
 * control's own starting scale. The rest covers movement inside one control and the state left
 * after dispose.
 */
#include "game/webgame/gameHelp/ElasticBtnHelps.h"

#include "runtime/core/Tweens.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class ElasticBtnHelpsTest : public testing::GameTest {
protected:
    /// Lets the 1-second elastic tween run out.
    void settle() { runFrames(26); }
};

TEST_F(ElasticBtnHelpsTest, GrowsByATenthOnHoverAndReturnsWhenThePointerLeaves) {
    struct Case {
        const char* kind;
        std::shared_ptr<rt::Sprite> control;
        bool buttonMode;
    };
    auto clip = library().make<rt::MovieClip>("Button");
    // A movie clip is given the button cursor by setData, while a plain sprite is left without it.
    for (const auto& c : {Case{"clip", clip, true}, Case{"sprite", box(0, 0), false}}) {
        SCOPED_TRACE(c.kind);
        c.control->setScaleX(0.8);
        c.control->setScaleY(0.6);
        stage().addChild(c.control);
        auto helps = std::make_shared<ElasticBtnHelps>();
        helps->setData(c.control.get());
        EXPECT_EQ(c.control->buttonMode(), c.buttonMode);

        stage().pointerMove({20, 20});
        runFrames(3);
        EXPECT_GT(c.control->scaleX(), 0.8) << "springing out";
        settle();
        // Each axis grows from its own start: 0.8 * 1.1 = 0.88 and 0.6 * 1.1 = 0.66, so the
        // control keeps its proportions.
        EXPECT_DOUBLE_EQ(c.control->scaleX(), 0.88);
        EXPECT_DOUBLE_EQ(c.control->scaleY(), 0.66);

        stage().pointerMove({500, 500});
        settle();
        EXPECT_DOUBLE_EQ(c.control->scaleX(), 0.8);
        EXPECT_DOUBLE_EQ(c.control->scaleY(), 0.6);
        helps->dispose();
        stage().removeChild(c.control.get());
    }
}

TEST_F(ElasticBtnHelpsTest, MovingBetweenTheControlsOwnChildrenIsNeitherOverNorOut) {
    auto control = std::make_shared<rt::Sprite>();
    // Two boxes side by side, each 50 wide: x = 20 is on the first and x = 70 on the second.
    control->addChild(box(0, 0, 50));
    control->addChild(box(50, 0, 50));
    stage().addChild(control);
    ElasticBtnHelps helps;
    helps.setData(control.get());
    stage().pointerMove({20, 20});
    settle();
    stage().pointerMove({70, 20});
    // The scale alone would not prove much, since shrinking and growing again also ends at 1.1; a
    // running tween would give that away.
    EXPECT_FALSE(rt::Tweens::instance().isTweening(control.get()));
    EXPECT_DOUBLE_EQ(control->scaleX(), 1.1);
}

TEST_F(ElasticBtnHelpsTest, AfterDisposeTheControlKeepsItsScaleAndNoLongerReacts) {
    auto control = box(0, 0);
    stage().addChild(control);
    auto helps = std::make_shared<ElasticBtnHelps>();
    helps->setData(control.get());
    stage().pointerMove({20, 20});
    settle();
    helps->dispose();
    // Called twice on purpose: a repeated dispose must do nothing more.
    helps->dispose();
    stage().pointerMove({500, 500});
    settle();
    // The pointer has left, but without the roll-out listener nothing starts the tween back to 1.
    EXPECT_DOUBLE_EQ(control->scaleX(), 1.1);
    EXPECT_FALSE(control->hasEventListener(rt::MouseEvent::ROLL_OUT));
}

} // namespace
} // namespace game
