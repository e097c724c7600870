/*
 * Checks the picture that stageToBitmap makes of a stage: its size, its white background and which
 * objects appear in it. The tests put 100 unit squares on a stage and sample pixels inside and
 * outside them.
 */
#include "runtime/render/cairo/StageToBitmap.h"

#include "Scenes.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Sprite.h"

#include <gtest/gtest.h>

namespace rt::render::test {
namespace {

std::shared_ptr<Shape> square(double x, double y, std::uint32_t colour) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(colour);
    s->graphics().drawRect(x, y, 100, 100);
    return s;
}

TEST(StageToBitmap, TheStageOnWhiteAtItsOwnSize) {
    Stage stage;
    stage.addChild(square(100, 100, kCoral));
    auto hidden = square(300, 100, kMint);
    hidden->setVisible(false);
    stage.addChild(hidden);
    // Black at half alpha over white gives 255 * 0.5, about 128, in the colour channels. Over an
    // empty background black would stay 0, so the value shows what lies underneath.
    auto half = square(500, 100, 0x000000);
    half->setAlpha(0.5);
    stage.addChild(half);

    const auto picture = stageToBitmap(stage);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 1280);
    EXPECT_EQ(picture->height(), 768);
    EXPECT_FALSE(picture->transparent());
    EXPECT_EQ(picture->getPixel32(150, 150), 0xFF000000u | kCoral);
    EXPECT_EQ(picture->getPixel32(350, 150), 0xFFFFFFFFu) << "hidden objects are left out";
    EXPECT_EQ(picture->getPixel32(10, 10), 0xFFFFFFFFu);
    EXPECT_NEAR(double(picture->getPixel32(550, 150) & 0xFF), 128, 1) << "on white, not on nothing";
}

TEST(StageToBitmap, LeavesOutExcludedObjectsAndTheirChildren) {
    Stage stage;
    auto buttons = std::make_shared<Sprite>();
    // The square is not in the excluded list itself; it has to disappear because its parent is.
    buttons->addChild(square(100, 100, kMint));
    stage.addChild(buttons);
    auto kept = square(300, 100, kCoral);
    stage.addChild(kept);
    const auto picture = stageToBitmap(stage, {buttons.get()});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getPixel32(150, 150), 0xFFFFFFFFu);
    EXPECT_EQ(picture->getPixel32(350, 150), 0xFF000000u | kCoral);
    EXPECT_TRUE(buttons->visible()) << "the stage itself is not changed";
}

TEST(StageToBitmap, FollowsTheStageSize) {
    Stage stage;
    stage.setStageSize(640, 480);
    // The square runs past the right and bottom edges of the 640 by 480 stage, so the very last
    // pixel must be covered.
    stage.addChild(square(600, 400, kCoral));
    const auto picture = stageToBitmap(stage);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 640);
    EXPECT_EQ(picture->height(), 480);
    EXPECT_EQ(picture->getPixel32(639, 479), 0xFF000000u | kCoral) << "one stage unit is one pixel";
}

} // namespace
} // namespace rt::render::test
