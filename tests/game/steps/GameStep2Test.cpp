#include "game/steps/GameStep2.h"

#include "game/webgame/common/CursorManager.h"
#include "game/webgame/gameHelp/ArrayUtils.h"
#include "game/webgame/gameHelp/ShakeHelp.h"
#include "game/webgame/utils/filters/DisplayObjectFilter.h"
#include "runtime/core/Stage.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace game {
namespace {

/// The junk clean-up frame, drawn in code with the art's names: six dirt spots (b_1 and b_2
/// overlap on x 230..260), ten pieces of junk along the bottom with shadows for all but r_3 and
/// r_9, four loose parts along the top with their places, the bin around its mouth (920, 717),
/// the brush, its button, the question button, the tip and the next button.
class GameStep2Test : public testing::GameTest {
protected:
    std::shared_ptr<rt::MovieClip> root = std::make_shared<rt::MovieClip>();
    std::shared_ptr<GameStep2> step = std::make_shared<GameStep2>();

    static std::shared_ptr<rt::MovieClip> clip(const std::string& name, double x, double y, double size) {
        auto c = std::make_shared<rt::MovieClip>();
        c->graphics().beginFill(0x884400);
        c->graphics().drawRect(0, 0, size, size);
        c->graphics().endFill();
        c->setPosition(x, y);
        c->setName(name);
        return c;
    }
    void add(const std::shared_ptr<rt::DisplayObject>& child, const std::string& name) {
        child->setName(name);
        root->addChild(child);
    }

    void SetUp() override {
        GameTest::SetUp();
        const double dirtX[] = {200, 230, 400, 500, 600, 700};
        for (int n = 1; n <= 6; ++n)
            root->addChild(clip("b_" + std::to_string(n), dirtX[n - 1], n <= 2 ? 200 : 350, 60));
        for (int n = 1; n <= 10; ++n) {
            const std::string name = "r_" + std::to_string(n);
            if (n != 3 && n != 9)
                root->addChild(clip(name + "_shadow", 60.0 * n, 560, 30));
            root->addChild(clip(name, 60.0 * n, 520, 30));
        }
        for (int n = 1; n <= 4; ++n) {
            const std::string name = "n_" + std::to_string(n);
            root->addChild(clip(name + "_bind", 600 + 100.0 * n, 50, 30));
            root->addChild(clip(name, 100.0 * n, 50, 30));
        }
        add(box(850, 650, 200), "bowl");
        add(box(1200, 20, 50), "btnNext");
        add(box(1200, 300, 50), "btnHands");
        add(box(1200, 400, 50), "mcQuestion");
        add(box(300, 450, 100), "tipMC");
        auto hands = std::make_shared<rt::Sprite>();
        hands->graphics().beginFill(0xFFFFFF);
        hands->graphics().drawRect(-20, -20, 40, 40);
        hands->graphics().endFill();
        add(hands, "hands");
        stage().addChild(root);
        step->play(*root);
    }
    void TearDown() override {
        step->dispose();
        ShakeHelp::getInstance().setShakeData(nullptr);
        GameTest::TearDown();
    }

    rt::DisplayObject* child(const std::string& name) const { return root->getChildByName(name); }
    rt::DisplayObject& hands() const { return *child("hands"); }

    void takeBrush() { clickOn(*child("btnHands")); }
    /// Moves the pointer to `p` and runs one frame, one brush tick.
    void brushTo(rt::Point p) {
        stage().pointerMove(p);
        runFrames(1);
    }
    /// Strokes between `p` and 10 pixels to its right, `strokes` times: to `p` unless the brush
    /// is there already. The brush must not start less than 10 pixels beside `p`.
    void scrub(rt::Point p, int strokes) {
        for (int i = 0; i < strokes; ++i)
            brushTo({hands().x() == p.x ? p.x + 10 : p.x, p.y});
    }
    /// Presses on `name` near its corner, carries it to `to` and lets go.
    void carry(const std::string& name, rt::Point to) {
        const auto at = child(name)->getBounds(nullptr);
        stage().pointerMove({at.x + 5, at.y + 5});
        stage().pointerDown({at.x + 5, at.y + 5});
        stage().pointerMove(to);
        runFrames(1);
        stage().pointerUp(to);
    }
};

TEST_F(GameStep2Test, LeavingAtOnceClearsJunkDirtAndPartsButKeepsShadowsAndPlaces) {
    EXPECT_TRUE(child("btnNext")->visible()) << "next is out from the start";
    EXPECT_EQ(sound->count("pop"), 1);
    EXPECT_FALSE(child("tipMC")->visible());
    EXPECT_FALSE(hands().visible());
    EXPECT_EQ(step->dirtList().size(), 6u);
    EXPECT_EQ(step->junkList().size(), 10u);
    EXPECT_EQ(step->partList(), (std::vector<std::string>{"n_1", "n_2", "n_3", "n_4"}));
    EXPECT_EQ(child("n_1_bind")->alpha(), 0);

    clickOn(*child("btnNext"));
    for (const char* prefix : {"b_", "r_", "n_"})
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(child(prefix + std::to_string(n)), nullptr) << prefix << n;
    int shadows = 0;
    for (int n = 1; n <= 10; ++n)
        shadows += child("r_" + std::to_string(n) + "_shadow") != nullptr;
    EXPECT_EQ(shadows, 8);
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(child("n_" + std::to_string(n) + "_bind"), nullptr);
}

TEST_F(GameStep2Test, OnlyStrokesOfTenPixelsScrubAndTheTenthTakesTheSpotOff) {
    takeBrush();
    ASSERT_TRUE(step->brushing());
    EXPECT_TRUE(hands().visible());
    EXPECT_FALSE(stage().pointerVisible());
    EXPECT_EQ(CursorManager::getInstance().handsItem().get(), &hands());
    runFrames(1); // the very first tick counts as a stroke, over the button: nothing there

    brushTo({420, 370}); // a long move onto b_3: stroke 1
    for (int i = 0; i < 30; ++i)
        brushTo({420.0 + ((i + 1) % 2) * 9, 370}); // under 10 pixels a frame, ending at 420
    EXPECT_DOUBLE_EQ(child("b_3")->alpha(), 0.9);
    EXPECT_EQ(sound->count("broom"), 1);

    struct Case {
        int strokes; ///< in all, after this row
        double alpha;
    };
    int given = 1;
    for (const Case c : {Case{6, 0.4}, Case{7, 0.3}, Case{9, 0.3}}) {
        scrub({420, 370}, c.strokes - given);
        given = c.strokes;
        EXPECT_NEAR(child("b_3")->alpha(), c.alpha, 1e-9) << c.strokes << " strokes";
    }
    EXPECT_TRUE(step->brushing());
    scrub({420, 370}, 1);
    EXPECT_EQ(child("b_3"), nullptr) << "gone at the tenth";
    EXPECT_EQ(sound->count("broom"), 10);
    EXPECT_FALSE(step->brushing()) << "the brush is put away";
    EXPECT_FALSE(hands().visible());
    EXPECT_TRUE(stage().pointerVisible());
    EXPECT_EQ(CursorManager::getInstance().handsItem(), nullptr);
    EXPECT_EQ(stage().dragged(), nullptr);
    EXPECT_EQ(step->dirtList().size(), 5u);
    EXPECT_TRUE(child("btnHands")->filters().empty()) << "dirt is left";
}

TEST_F(GameStep2Test, OverlappingSpotsShareStrokesAndTheLastSpotGreysTheBrushButton) {
    takeBrush();
    scrub({245, 220}, 10); // where b_1 and b_2 overlap
    EXPECT_EQ(child("b_1"), nullptr);
    EXPECT_EQ(child("b_2"), nullptr);
    EXPECT_EQ(sound->count("broom"), 20);
    EXPECT_FALSE(step->brushing());

    for (const char* spot : {"b_3", "b_4", "b_5", "b_6"}) {
        SCOPED_TRACE(spot);
        EXPECT_TRUE(child("btnHands")->filters().empty());
        const auto at = child(spot)->getBounds(nullptr);
        takeBrush();
        ASSERT_TRUE(step->brushing());
        scrub({at.x + 20, at.y + 20}, 10);
        EXPECT_FALSE(step->brushing());
    }
    EXPECT_TRUE(step->dirtList().empty());
    EXPECT_EQ(child("btnHands")->filters(),
              rt::FilterList{rt::ColorMatrixFilter{DisplayObjectFilter::GRAY_SCALE_MATRIX}});
    takeBrush();
    runFrames(1);
    EXPECT_FALSE(step->brushing()) << "a grey button ignores clicks";
    EXPECT_FALSE(hands().visible());
}

TEST_F(GameStep2Test, TheTipHidesTheClutterForThreeSecondsButNotWhileBrushing) {
    takeBrush();
    clickOn(*child("mcQuestion"));
    EXPECT_FALSE(child("tipMC")->visible()) << "no tip while brushing";
    takeBrush();
    EXPECT_TRUE(step->brushing()) << "a second click changes nothing";
    carry("r_1", {950, 720});
    EXPECT_EQ(step->junkList().size(), 10u) << "no dragging junk while brushing";
    EXPECT_EQ(stage().dragged(), &hands()) << "the brush still follows";
    scrub({420, 370}, 10);
    ASSERT_FALSE(step->brushing());

    clickOn(*child("mcQuestion"));
    const auto& tip = *child("tipMC");
    EXPECT_TRUE(tip.visible());
    for (const char* name : {"b_1", "r_3", "n_4", "r_10_shadow", "r_1_shadow"})
        EXPECT_EQ(child(name)->alpha(), 0) << name;
    runFrames(36); // 1.5 s
    EXPECT_LT(tip.alpha(), 1);
    EXPECT_GT(tip.alpha(), 0.25);
    carry("r_2", {950, 720}); // thrown away while the tip shows
    runFrames(40);
    EXPECT_FALSE(tip.visible());
    EXPECT_EQ(tip.alpha(), 1);
    for (const char* name : {"b_1", "r_3", "n_4", "r_10_shadow", "r_1_shadow"})
        EXPECT_EQ(child(name)->alpha(), 1) << name;
    EXPECT_EQ(child("r_2"), nullptr);
}

TEST_F(GameStep2Test, JunkOnTheBinIsThrownInAndJunkElsewhereSpringsBack) {
    struct Case {
        const char* junk;
        const char* shadow; ///< empty: the art has none
    };
    for (const Case c : {Case{"r_1", "r_1_shadow"}, Case{"r_3", ""}}) {
        SCOPED_TRACE(c.junk);
        const double homeX = child(c.junk)->x();
        carry(c.junk, {600, 300});
        EXPECT_EQ(child(c.junk)->x(), homeX);
        EXPECT_EQ(child(c.junk)->y(), 520);
        if (*c.shadow) {
            EXPECT_TRUE(child(c.shadow)->visible());
        }

        carry(c.junk, {950, 720});
        EXPECT_EQ(ArrayUtils::getIndex(step->junkList(), std::string(c.junk)), -1);
        auto thrown = child(c.junk)->shared();
        EXPECT_EQ(thrown->x(), 920);
        EXPECT_EQ(thrown->y(), 717);
        if (*c.shadow) {
            EXPECT_FALSE(child(c.shadow)->visible());
        }
        runFrames(6); // a quarter of a second
        EXPECT_GT(thrown->y(), 717);
        EXPECT_LT(thrown->alpha(), 1);
        runFrames(8);
        EXPECT_EQ(thrown->parent(), nullptr) << "removed once it sank";
        EXPECT_DOUBLE_EQ(thrown->y(), 750);
        EXPECT_DOUBLE_EQ(thrown->alpha(), 0);

        root->addChild(thrown); // put back on screen: it still cannot be dragged
        thrown->setAlpha(1);
        carry(c.junk, {600, 300});
        EXPECT_EQ(thrown->x(), 920);
        root->removeChild(thrown.get());
    }
    EXPECT_EQ(step->junkList().size(), 8u);
}

TEST_F(GameStep2Test, ALoosePartFitsOnlyCloserThanFiftyToItsPlace) {
    // n_2 sits at (200, 50) and its place at (800, 50); grabbed 5 pixels into its corner.
    carry("n_2", {805 + 50, 55});
    EXPECT_TRUE(child("n_2")->visible());
    EXPECT_EQ(child("n_2")->x(), 200);
    EXPECT_EQ(child("n_2_bind")->alpha(), 0);
    carry("n_2", {805 + 49, 55});
    EXPECT_FALSE(child("n_2")->visible());
    EXPECT_EQ(child("n_2_bind")->alpha(), 1);
}

} // namespace
} // namespace game
