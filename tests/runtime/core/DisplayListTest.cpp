/*
 * Builds small trees of sprites and shapes and checks what the display list promises about them:
 * event order, child order, coordinates, hit tests, change counters and perspective. Tests that
 * need global positions or stage events attach their tree to the fixture's stage; the others work
 * on loose trees. The expected numbers follow from the parent chain, because a child's transform
 * is applied first and then that of each parent.
 */
#include "runtime/core/DisplayObjectContainer.h"
#include "tests/support/RuntimeFixture.h"

#include <functional>
#include <gmock/gmock.h>

namespace rt {
namespace {

using ::testing::ElementsAre;
using testing::RuntimeTest;

class DisplayListTest : public RuntimeTest {};

TEST_F(DisplayListTest, AddedAndRemovedFromStageReachEveryDescendantParentFirst) {
    auto parent = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    parent->setName("parent");
    child->setName("child");
    // The child joins before any listener exists, so its own ADDED event is not recorded and the
    // list starts with the parent entering the stage.
    parent->addChild(child);
    std::vector<std::string> calls;
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(parent.get()), static_cast<DisplayObject*>(child.get())}) {
        for (const char* type :
             {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE, Event::REMOVED}) {
            // The object and type are copied because they change with each round of the loops. The
            // object is held as a raw pointer: a shared one inside its own listener would keep it
            // alive for good.
            o->addEventListener(type, [&calls, o, type](Event& e) {
                if (e.targetObject() != o)
                    return; // ADDED and REMOVED bubble; count each at its own target
                // The stage is read while the event is being delivered, which shows that the
                // removal events are sent before the object is detached.
                calls.push_back(o->name() + " " + type + (o->stage() ? " on stage" : ""));
            });
        }
    }
    stage().addChild(parent);
    stage().removeChild(parent.get());
    EXPECT_THAT(calls, ElementsAre("parent added on stage", "parent addedToStage on stage",
                                   "child addedToStage on stage", "parent removedFromStage on stage",
                                   "child removedFromStage on stage", "parent removed on stage"));
    EXPECT_EQ(parent->stage(), nullptr);
}

TEST_F(DisplayListTest, ChildOrderOperations) {
    auto holder = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Sprite>> kids;
    for (const char* n : {"a", "b", "c"}) {
        kids.push_back(std::make_shared<Sprite>());
        kids.back()->setName(n);
        holder->addChild(kids.back());
    }
    auto names = [&] {
        std::string s;
        for (const auto& c : holder->children())
            s += c->name();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    // Adding a present child takes it out and appends it, so the count stays at three.
    holder->addChild(kids[0]);
    EXPECT_EQ(names(), "bca") << "adding a child again moves it on top";
    holder->setChildIndex(kids[0].get(), 0);
    EXPECT_EQ(names(), "abc");
    holder->swapChildren(kids[0].get(), kids[2].get());
    EXPECT_EQ(names(), "cba");
    // Index 99 becomes 3, the end of the list. addChildAt() returns the child, which lets the name
    // be set in the same statement.
    holder->addChildAt(std::make_shared<Sprite>(), 99)->setName("d");
    EXPECT_EQ(names(), "cbad") << "indexes are clamped";
    EXPECT_EQ(holder->getChildByName("b"), kids[1].get());
    EXPECT_EQ(holder->getChildIndex(kids[1].get()), 1);
    EXPECT_TRUE(holder->contains(kids[1].get()));
    // The order is "cbad" here, so index 0 is c, the third sprite made.
    EXPECT_EQ(holder->removeChildAt(0).get(), kids[2].get());
    EXPECT_EQ(holder->removeChild(kids[2].get()), nullptr) << "no longer a child";
    holder->removeChildren();
    EXPECT_EQ(holder->numChildren(), 0);
    // Removal clears the parent link, while the sprite itself lives on through the kids list.
    EXPECT_EQ(kids[0]->parent(), nullptr);
}

TEST_F(DisplayListTest, AnObjectCannotContainItself) {
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    a->addChild(b);
    // a is already the parent of b, so this would close a loop and any walk up or down the tree
    // would not end. Both refusals return null.
    EXPECT_EQ(b->addChild(a), nullptr);
    EXPECT_EQ(a->addChild(a), nullptr);
    EXPECT_TRUE(log.contains("cannot be added to itself"));
}

TEST_F(DisplayListTest, CoordinatesAndBoundsAcrossSpaces) {
    auto outer = box(100, 50, 10);
    outer->setScale(2);
    auto inner = box(5, 0, 10);
    inner->setRotation(90);
    outer->addChild(inner);
    stage().addChild(outer);

    // The point (10, 0) turns to (0, 10), moves by inner's position to (5, 10), doubles to (10,
    // 20) and lands at (110, 70) on the stage.
    const Point g = inner->localToGlobal({10, 0}); // inner's x axis points down after the turn
    EXPECT_NEAR(g.x, 100 + 2 * 5, 1e-9);
    EXPECT_NEAR(g.y, 50 + 2 * 10, 1e-9);
    const Point back = inner->globalToLocal(g);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    // After the turn the square covers x from -10 to 0, and from -5 to 5 once moved by 5 into
    // outer's space. Scaled by 2 and moved by 100, that is 90 to 110 on the stage.
    const Rectangle inStage = inner->getBounds(nullptr);
    EXPECT_NEAR(inStage.x, 100 - 2 * 5, 1e-9);
    EXPECT_NEAR(inStage.width, 20, 1e-9);
    const Rectangle inOuter = inner->getBounds(outer.get());
    EXPECT_NEAR(inOuter.x, -5, 1e-9);
    EXPECT_NEAR(inOuter.right(), 5, 1e-9);
    // outer's square spans 0 to 10 and the child -5 to 5, together 15 units, or 30 at scale 2.
    EXPECT_NEAR(outer->width(), 2 * 15, 1e-9) << "outer's own square and the turned child";

    // Setting a width changes the scale, not the drawing: 60 / 15 units gives a scale of 4.
    outer->setWidth(60);
    EXPECT_NEAR(outer->scaleX(), 4, 1e-9);
}

TEST_F(DisplayListTest, ShapeHitTestsFollowTheDrawnGeometry) {
    auto disc = std::make_shared<Sprite>();
    disc->graphics().beginFill(0x0000FF);
    disc->graphics().drawCircle(50, 50, 50);
    disc->graphics().endFill();
    auto ring = std::make_shared<Sprite>();
    ring->graphics().lineStyle(10, 0);
    ring->graphics().drawCircle(0, 0, 40);
    ring->setPosition(300, 300);
    stage().addChild(disc);
    stage().addChild(ring);
    struct Case {
        const DisplayObject* object;
        Point p;
        bool bounds, shape;
    };
    // (5, 5) is about 63.6 from the disc's centre, beyond its radius of 50. The ring's line is 10
    // wide around radius 40, so it covers distances from 35 to 45 and leaves the centre empty.
    const Case cases[] = {
        {disc.get(), {50, 50}, true, true},
        {disc.get(), {5, 5}, true, false}, // the corner of the box, outside the disc
        {disc.get(), {150, 50}, false, false},
        {ring.get(), {340, 300}, true, true},  // on the outline
        {ring.get(), {300, 300}, true, false}, // the empty middle of an unfilled circle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->hitTestPoint(c.p.x, c.p.y, false), c.bounds) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.object->hitTestPoint(c.p.x, c.p.y, true), c.shape) << c.p.x << "," << c.p.y;
    }
    EXPECT_FALSE(disc->hitTestObject(*ring));
    // The ring now spans x from 75 to 165 and so reaches into the disc's 0 to 100; before the move
    // it began at 255.
    ring->setPosition(120, 60);
    EXPECT_TRUE(disc->hitTestObject(*ring));
}

TEST_F(DisplayListTest, TreeVersionsRiseOnEveryChangeBelowAndOnlyThere) {
    auto root = std::make_shared<Sprite>();
    auto branch = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Shape>();
    auto sibling = std::make_shared<Shape>();
    root->addChild(branch);
    branch->addChild(leaf);
    root->addChild(sibling);
    // The reference is taken before the steps run, to show that later edits through it still raise
    // the versions above the leaf.
    Graphics& kept = leaf->graphics();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool changesSibling = false;
    };
    const std::vector<Step> steps = {
        {"the leaf moves",
         [&] {
             leaf->setX(5);
         }},
        {"the leaf's drawing is edited through a kept reference",
         [&] {
             kept.drawRect(0, 0, 4, 4);
         }},
        {"a child joins the branch",
         [&] {
             branch->addChild(std::make_shared<Shape>());
         }},
        {"the leaf becomes the sibling's mask", [&] { sibling->setMask(leaf); }, true},
    };
    // The steps build on one another in the same tree, so the versions are read afresh before each
    // one. Only a rise is required, not a rise by exactly one.
    for (const Step& step : steps) {
        const std::uint64_t rootBefore = root->treeVersion(), branchBefore = branch->treeVersion();
        const std::uint64_t siblingBefore = sibling->treeVersion();
        step.change();
        EXPECT_GT(root->treeVersion(), rootBefore) << step.what;
        EXPECT_GT(branch->treeVersion(), branchBefore) << step.what;
        // Setting the mask changes the sibling itself, so that step is exempt; the branch must
        // rise there too, because its leaf has taken on a new role.
        if (!step.changesSibling) {
            EXPECT_EQ(sibling->treeVersion(), siblingBefore) << step.what;
        }
    }
    // A copy of a drawing belongs to nobody: editing it leaves the shape alone.
    Graphics copy = leaf->drawing();
    const std::uint64_t before = leaf->treeVersion();
    copy.drawCircle(0, 0, 3);
    EXPECT_EQ(leaf->treeVersion(), before);
}

TEST_F(DisplayListTest, DepthShrinksTowardsTheProjectionCentre) {
    auto root = std::make_shared<Sprite>();
    stage().addChild(root);
    PerspectiveProjection p;
    p.fieldOfView = 90; // focal length = half the stage width = 640
    p.projectionCentre = {640, 384};
    // The projection is set on the parent and acts on the child's depth.
    root->setPerspectiveProjection(p);
    auto far = box(0, 0, 100);
    far->setPosition(640, 384);
    // The scale is focal length / (focal length + z) = 640 / (640 + 640) = 0.5, so the 100-unit
    // box appears 50 wide. Its origin lies on the projection centre, so x does not shift.
    far->setZ(640);
    root->addChild(far);
    const Rectangle b = far->getBounds(nullptr);
    EXPECT_NEAR(b.width, 50, 1e-9) << "twice as far away, half as big";
    EXPECT_NEAR(b.x, 640, 1e-9) << "the projection centre stays put";
}

} // namespace
} // namespace rt
