/*
 * Plays whole drags on a small scene with simulated pointer events and checks the item, its
 * shadow, the stage's drag state and the reported result. The tests press with grab and, in the
 * table test, carry and release with dropAt; the helper's callback stores its answer in an
 * optional that the tests read and reset. The table test reuses one fixture for several passes, so
 * each pass makes a new helper, runs SetUp again and empties the scene at its end.
 */
#include "game/webgame/gameHelp/DragHelp.h"

#include "game/webgame/gameHelp/ShakeHelp.h"
#include "runtime/core/Stage.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

namespace game {
namespace {

/// A scene with the junk "r_1" (40 wide at (100, 100)) between its shadow and another item,
/// and a round bin of radius 100 around (700, 400).
class DragHelpTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<rt::Sprite> scene = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::Sprite> shadow = box(100, 140, 40);
    std::shared_ptr<rt::Sprite> item = box(100, 100, 40);
    std::shared_ptr<rt::Sprite> other = box(500, 100, 40);
    std::shared_ptr<rt::Sprite> bowl = std::make_shared<rt::Sprite>();
    std::shared_ptr<DragHelp> help = std::make_shared<DragHelp>();
    // Empty until the callback runs, which tells "nothing reported" apart from "reported a miss".
    std::optional<std::pair<bool, std::string>> reported;

    void SetUp() override {
        shadow->setName("r_1_shadow");
        item->setName("r_1");
        bowl->graphics().beginFill(0x0000FF);
        bowl->graphics().drawCircle(0, 0, 100);
        bowl->graphics().endFill();
        bowl->setPosition(700, 400);
        for (const auto& child : {bowl, shadow, item, other})
            scene->addChild(child);
        stage().addChild(scene);
        // The helper is handed raw pointers; the fixture's shared pointers keep the item and the
        // bin alive meanwhile.
        help->setData(item.get(), bowl.get(), [this](bool hit, const std::string& name) {
            reported = {hit, name};
        });
    }
    // The shake helper is a singleton that outlives the fixture, so the clip it holds is cleared
    // before the next test.
    void TearDown() override { ShakeHelp::getInstance().setShakeData(nullptr); }

    /// Presses on the item; true when it follows the pointer.
    bool grab() {
        stage().pointerMove({120, 120});
        stage().pointerDown({120, 120});
        return stage().dragged() == item.get();
    }
    /// Carries the held item to `at` over a few frames and lets go; the tilt at the release.
    double dropAt(rt::Point at) {
        // Goes by way of the midpoint, with a frame after each move so that the sway has motion to
        // react to. A drop at (700, 400) passes through (410, 260).
        stage().pointerMove({(120 + at.x) / 2, (120 + at.y) / 2});
        runFrames(1);
        stage().pointerMove(at);
        runFrames(1);
        // Read before the release, so that the caller can check that letting go does not change
        // the tilt.
        const double tilt = item->rotation();
        stage().pointerUp(at);
        return tilt;
    }
};

TEST_F(DragHelpTest, EveryDropSendsTheItemHomeAndTellsWhetherTheBinsShapeWasHit) {
    struct Case {
        const char* what;
        rt::Point drop;
        bool hitEnds;
        bool hit;
        bool draggableAfter;
    };
    // The second drop is 90 left of and 90 above the bin's centre: inside its 200-wide box, but
    // about 127 from the centre and so outside the radius of 100.
    const Case cases[] = {
        {"far away", {300, 600}, true, false, true},
        {"inside the bin's box, outside its round shape", {610, 310}, true, false, true},
        {"on the bin, hit ends", {700, 400}, true, true, false},
        {"on the bin, hit does not end", {700, 400}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        help = std::make_shared<DragHelp>();
        // Later passes need this because the end of the loop empties the scene; it also binds the
        // new helper to the item and the bin.
        SetUp();
        help->hitWithEnd(c.hitEnds);
        // Taken before the press, because the held item is raised to the top and must return to
        // this index afterwards.
        const int depth = scene->getChildIndex(item.get());

        ASSERT_TRUE(grab());
        EXPECT_EQ(scene->getChildIndex(item.get()), scene->numChildren() - 1) << "raised while held";
        EXPECT_FALSE(shadow->visible());
        EXPECT_FALSE(item->mouseEnabled());
        const double tilt = dropAt(c.drop);

        ASSERT_TRUE(reported);
        EXPECT_EQ(*reported, std::make_pair(c.hit, std::string("r_1")));
        EXPECT_EQ(item->x(), 100);
        EXPECT_EQ(item->y(), 100);
        EXPECT_EQ(scene->getChildIndex(item.get()), depth);
        EXPECT_NE(tilt, 0) << "it swayed on the way";
        EXPECT_DOUBLE_EQ(item->rotation(), tilt) << "keeps the tilt of the release";
        runFrames(2);
        EXPECT_DOUBLE_EQ(item->rotation(), tilt) << "no longer swaying";
        EXPECT_EQ(stage().dragged(), nullptr);
        EXPECT_TRUE(item->mouseEnabled());
        // Only a miss brings the shadow back; after a hit it stays hidden, even when the item may
        // be dragged again.
        EXPECT_EQ(shadow->visible(), !c.hit);

        reported.reset();
        item->setRotation(0); // upright again, so that the press lands on it
        // A hit with hitWithEnd(true) ends dragging for good, so neither this press nor the
        // release below has any effect. In the other cases a new drag starts and reports again.
        EXPECT_EQ(grab(), c.draggableAfter);
        stage().pointerUp({120, 120});
        EXPECT_EQ(reported.has_value(), c.draggableAfter);

        help->dispose();
        // A hit leaves the shadow hidden, and the next pass has to start with it shown to prove
        // that the press hides it.
        shadow->setVisible(true);
        scene->removeChildren();
        reported.reset();
    }
}

TEST_F(DragHelpTest, ADisabledAidIgnoresPressesAndAReleaseElsewhereStillEndsTheDrag) {
    help->setEnabled(false);
    EXPECT_FALSE(grab());
    stage().pointerUp({120, 120});
    // No drag was started, so the release has nothing to report.
    EXPECT_FALSE(reported);

    help->setEnabled(true);
    ASSERT_TRUE(grab());
    stage().pointerMove({1200, 700});
    stage().pointerUp({1200, 700}); // over nothing but the stage
    ASSERT_TRUE(reported);
    EXPECT_FALSE(reported->first);
    EXPECT_EQ(stage().dragged(), nullptr);
}

} // namespace
} // namespace game
