/*
 * Feeds pointer positions to the stage and checks which object answers and which mouse events
 * follow. Finding the target under a point comes first; presses, clicks, hovering and the hand
 * cursor build on it, and dragging follows the same pointer moves. Positions are in stage
 * coordinates: with the panel at (100, 100), left covers x 100 to 200 and right x 200 to 300.
 * Tests of events compare the lines that listen adds to calls.
 */
#include "runtime/core/Stage.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace rt {
namespace {

using ::testing::ElementsAre;
using testing::RuntimeTest;

/// A "panel" at (100, 100) holding two 100-wide buttons side by side, "left" and "right".
class PointerTest : public RuntimeTest {
protected:
    std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> left = box(0, 0);
    std::shared_ptr<Sprite> right = box(100, 0);
    std::vector<std::string> calls;

    void SetUp() override {
        panel->setName("panel");
        left->setName("left");
        right->setName("right");
        panel->setPosition(100, 100);
        panel->addChild(left);
        panel->addChild(right);
        stage().addChild(panel);
    }
    // The closure keeps a reference to the object and the bare type pointer, so both must outlive
    // the listener. The "from" part is added when the event was aimed at another object, which
    // tells a bubbled event from a direct one.
    void listen(DisplayObject& o, const char* type) {
        o.addEventListener(type, [this, &o, type](Event& e) {
            calls.push_back(o.name() + " " + type +
                            (e.targetObject() != &o ? " from " + e.targetObject()->name() : ""));
        });
    }
};

TEST_F(PointerTest, ATopmostShapeHitIsTheTargetAndStageListenersSeeEveryPress) {
    listen(stage(), MouseEvent::MOUSE_DOWN);
    listen(*right, MouseEvent::MOUSE_DOWN);
    // This point lies on right, so the stage hears the press by bubbling. The next one is empty
    // ground, where the stage is the target itself and its line has no "from".
    stage().pointerDown({250, 150});
    stage().pointerDown({20, 20});
    EXPECT_THAT(calls, ElementsAre("right mouseDown", "stage mouseDown from right", "stage mouseDown"));
}

TEST_F(PointerTest, ClickNeedsDownAndUpOnTheSameObject) {
    listen(*left, MouseEvent::CLICK);
    listen(*right, MouseEvent::CLICK);
    stage().pointerDown({150, 150});
    stage().pointerUp({250, 150});
    EXPECT_TRUE(calls.empty());
    stage().pointerDown({250, 150});
    // The pointer moves between press and release but stays inside right, so the pair still makes
    // a click.
    stage().pointerMove({260, 160});
    stage().pointerUp({260, 160});
    EXPECT_THAT(calls, ElementsAre("right click"));
}

TEST_F(PointerTest, OverAndOutBubbleForEveryChildRollOnlyForTheWhole) {
    // All four types are heard on the panel. Over and out are aimed at the buttons and bubble up,
    // while the roll events are aimed at the panel itself and so show no "from". On entry the roll
    // comes before the over, on leaving the out comes before the roll.
    for (const char* type :
         {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT})
        listen(*panel, type);
    stage().pointerMove({150, 150}); // onto left: over and roll over
    stage().pointerMove({250, 150}); // left to right: out and over bubble, no roll
    stage().pointerMove({600, 600}); // off the panel: roll out
    EXPECT_THAT(calls,
                ElementsAre("panel rollOver", "panel mouseOver from left", "panel mouseOut from left",
                            "panel mouseOver from right", "panel mouseOut from right", "panel rollOut"));
}

TEST_F(PointerTest, MouseEnabledAndMouseChildrenChooseTheTarget) {
    struct Case {
        const char* name;
        bool panelEnabled, panelChildren, rightEnabled;
        const char* expected; // the target at (250, 150)
    };
    // Two rules meet in these rows. A disabled button passes the hit to its parent, and a parent
    // with its children switched off answers in their place. If that parent is disabled too, the
    // hit goes on up to the stage.
    const Case cases[] = {
        {"all on", true, true, true, "right"},
        {"children off: the panel answers", true, false, true, "panel"},
        {"button off: its parent answers for its drawing", true, true, false, "panel"},
        {"panel and button off: the stage", false, true, false, "stage"},
        {"panel off but children on", false, true, true, "right"},
        {"panel off and children off: nothing", false, false, true, "stage"},
    };
    for (const Case& c : cases) {
        // Each row sets all three switches, so no row depends on the one before it.
        panel->setMouseEnabled(c.panelEnabled);
        panel->setMouseChildren(c.panelChildren);
        right->setMouseEnabled(c.rightEnabled);
        EXPECT_EQ(stage().objectUnder({250, 150})->name(), c.expected) << c.name;
    }
}

TEST_F(PointerTest, AnOverlayThatMayNotBeATargetLetsTheObjectBelowAnswer) {
    auto cursor = box(200, 100, 200); // a held tool following the finger, over "right"
    cursor->setName("tool");
    cursor->setMouseEnabled(false);
    cursor->setMouseChildren(false);
    stage().addChild(cursor);
    EXPECT_EQ(stage().objectUnder({250, 150})->name(), "right");
    // This point is inside the tool, which reaches to x 400, but beyond the buttons. The inert
    // tool passes the hit to its parent, the stage.
    EXPECT_EQ(stage().objectUnder({350, 250})->name(), "stage") << "nothing below it there";
}

TEST_F(PointerTest, AnInertLayerInsideAContainerIsAskedOnlyWhenNothingElseAnswers) {
    // Foam over the buttons: neither it nor its bubbles take the pointer.
    auto foam = std::make_shared<Sprite>();
    foam->setName("foam");
    // In the panel's space the foam spans x 50 to 350, which is 150 to 450 on the stage. So x 250
    // meets both foam and right, 380 meets the foam alone, and 500 meets neither.
    foam->addChild(box(50, 0, 300));
    foam->setMouseEnabled(false);
    foam->setMouseChildren(false);
    panel->addChild(foam);
    EXPECT_EQ(stage().objectUnder({250, 150})->name(), "right") << "a button below answers";
    EXPECT_EQ(stage().objectUnder({380, 150})->name(), "panel") << "only the foam: its parent answers";
    EXPECT_EQ(stage().objectUnder({500, 150})->name(), "stage") << "nothing there";
}

TEST_F(PointerTest, InvisibleAndMaskedAreasAreNotHit) {
    right->setVisible(false);
    EXPECT_EQ(stage().objectUnder({250, 150})->name(), "stage");
    right->setVisible(true);
    auto mask = box(0, 0, 50); // covers only the left half of "right"
    // The mask sits on the stage and not inside right, covering x 200 to 250. At 220 right still
    // answers although the mask lies above it; at 280 right is drawn there but masked away, so the
    // stage answers.
    mask->setPosition(200, 100);
    stage().addChild(mask);
    right->setMask(mask);
    EXPECT_EQ(stage().objectUnder({220, 120})->name(), "right");
    EXPECT_EQ(stage().objectUnder({280, 120})->name(), "stage");
}

TEST_F(PointerTest, WhatIsUnderAStillPointerIsCheckedEveryFrame) {
    listen(*right, MouseEvent::MOUSE_OVER);
    stage().pointerMove({50, 50});
    right->setPosition(-100, -100); // now under the pointer at stage (50, 50)
    // Moving an object sends nothing by itself. The target under the resting pointer is looked up
    // again in the next cycle, and that is when the over event appears.
    EXPECT_TRUE(calls.empty());
    runFrames(1);
    EXPECT_THAT(calls, ElementsAre("right mouseOver"));
}

TEST_F(PointerTest, DragLockedOnThePointerOrKeepingTheGrabOffset) {
    struct Case {
        DragAnchor anchor;
        Point expected; // left's position after grabbing at (120, 130) and moving to (320, 330)
    };
    // The panel's origin is (100, 100), so the pointer at (320, 330) is (220, 230) in its space.
    // LockCentre puts left's x and y right there. KeepOffset retains the (20, 30) between left's
    // origin and the grab point, which gives (200, 200).
    for (const Case& c :
         {Case{DragAnchor::LockCentre, {220, 230}}, Case{DragAnchor::KeepOffset, {200, 200}}}) {
        left->setPosition(0, 0);
        stage().pointerMove({120, 130});
        left->startDrag(c.anchor);
        stage().pointerMove({320, 330});
        EXPECT_EQ(Point(left->x(), left->y()), c.expected);
        left->stopDrag();
        stage().pointerMove({0, 0});
        EXPECT_EQ(Point(left->x(), left->y()), c.expected) << "stopped";
    }
}

TEST_F(PointerTest, DragBoundsAreInTheParentsSpace) {
    // In the panel's space the pointer will be at (300, 300), which is held to the far corner of
    // the bounds, (50, 10). Bounds read in stage space would have given (-50, -90) instead.
    left->startDrag(DragAnchor::LockCentre, Rectangle{0, 0, 50, 10});
    stage().pointerMove({400, 400});
    EXPECT_EQ(Point(left->x(), left->y()), Point(50, 10));
}

TEST_F(PointerTest, ButtonModeAsksForTheHandCursor) {
    right->setButtonMode(true);
    stage().pointerMove({250, 150});
    EXPECT_TRUE(stage().wantsHandCursor());
    // The answer changes with no pointer move in between, so it must follow the object's present
    // settings and not those found at the last move.
    right->setUseHandCursor(false);
    EXPECT_FALSE(stage().wantsHandCursor());
    stage().pointerMove({150, 150});
    EXPECT_FALSE(stage().wantsHandCursor());
}

} // namespace
} // namespace rt
