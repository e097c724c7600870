/*
 * Carries a part to its place with simulated pointer events and checks whether it fits. The helper
 * is bound to a step clip by setData, then carryTo does one press, move and release, and the test
 * reads the part, the shadow, the place and the end action. A fit swaps the part for its place and
 * runs the action, or lets the clip play on if there is none; a miss only sends the part home.
 */
#include "game/webgame/gameHelp/FetchGoodHelp.h"

#include "runtime/core/Stage.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace game {
namespace {

/// Counts its runs, like a step's end handler.
class CountingAction : public IHandlerAction {
public:
    void excute() override {
        // Runs after the disposal are not counted, so a count of 1 also proves that the action ran
        // before it was disposed.
        if (!disposed)
            ++runs;
    }
    void dispose() override { disposed = true; }
    int runs = 0;
    bool disposed = false;
};

/// A step clip with the part "n_1" (40 wide at (100, 100)), its shadow, and its place
/// "n_1_bind" at (400, 100).
class FetchGoodHelpTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<rt::MovieClip> stepMC = std::make_shared<rt::MovieClip>();
    std::shared_ptr<rt::Sprite> shadow = box(100, 140, 40);
    std::shared_ptr<rt::Sprite> part = box(100, 100, 40);
    std::shared_ptr<rt::Sprite> place = box(400, 100, 40);
    std::shared_ptr<rt::Sprite> other = box(600, 300, 40);
    std::shared_ptr<FetchGoodHelp> help = std::make_shared<FetchGoodHelp>();

    void SetUp() override {
        shadow->setName("n_1_shadow");
        part->setName("n_1");
        place->setName("n_1_bind");
        for (const auto& child : {shadow, part, place, other})
            stepMC->addChild(child);
        stage().addChild(stepMC);
    }

    /// Grabs the part 10 pixels into its corner and lets go with it at (x, y).
    void carryTo(double x, double y) {
        // The grip stays 10 pixels inside the corner during the drag, so releasing at (x + 10, y +
        // 10) puts the part itself at (x, y). For an offset of 49.9 the pointer ends at (459.9,
        // 110) and the part at (449.9, 100).
        stage().pointerMove({110, 110});
        stage().pointerDown({110, 110});
        stage().pointerMove({x + 10, y + 10});
        stage().pointerUp({x + 10, y + 10});
    }
};

TEST_F(FetchGoodHelpTest, APartFitsOnlyWhenReleasedCloserThanFiftyToItsPlace) {
    struct Case {
        double offset; ///< from the place, along x
        bool fits;
    };
    // The limit is strict: 49.9 still fits and exactly 50 does not. The negative offset tries the
    // other side of the place.
    for (const Case c : {Case{0, true}, Case{49.9, true}, Case{50, false}, Case{-80, false}}) {
        SCOPED_TRACE(c.offset);
        help = std::make_shared<FetchGoodHelp>();
        auto action = std::make_shared<CountingAction>();
        // The clip and its children are shared by the passes, and an earlier pass leaves the
        // shadow, and after a fit also the part, hidden.
        part->setVisible(true);
        shadow->setVisible(true);
        help->setData(*stepMC, "n_1", "n_1_bind", action);
        EXPECT_FALSE(stepMC->isPlaying());
        // The place is made invisible through its alpha and comes back only when the part fits.
        EXPECT_EQ(place->alpha(), 0);
        EXPECT_TRUE(part->buttonMode());
        const int depth = stepMC->getChildIndex(part.get());

        carryTo(400 + c.offset, 100);
        // The part returns to its start after a fit as well; it is then hidden there while the
        // place shows in its stead.
        EXPECT_EQ(part->x(), 100);
        EXPECT_EQ(part->y(), 100);
        EXPECT_EQ(stepMC->getChildIndex(part.get()), depth);
        EXPECT_EQ(stage().dragged(), nullptr);
        EXPECT_FALSE(shadow->visible()) << "hidden at the press, and it stays hidden";
        EXPECT_EQ(part->visible(), !c.fits);
        EXPECT_EQ(place->alpha(), c.fits ? 1 : 0);
        EXPECT_EQ(action->runs, c.fits ? 1 : 0);
        EXPECT_EQ(action->disposed, c.fits);

        // Presses where the part lies at home; after a fit it is invisible, and no drag may start.
        stage().pointerDown({110, 110});
        EXPECT_EQ(stage().dragged() != nullptr, !c.fits) << "a fitted part is not carried again";
        stage().pointerUp({110, 110});
        help->dispose();
    }
}

TEST_F(FetchGoodHelpTest, WithoutAnEndHandlerTheStepClipPlaysOnAndAnOffFlagIgnoresPresses) {
    // Passes the part itself and not its name, and leaves out the end action.
    help->setData(*stepMC, part.get(), "n_1_bind");
    help->setEnabeld(false);
    stage().pointerMove({110, 110});
    stage().pointerDown({110, 110});
    EXPECT_EQ(stage().dragged(), nullptr);
    stage().pointerUp({110, 110});

    help->setEnabeld(true);
    // Off on both axes: 10 across and 5 up is about 11.2 from the place, well within 50.
    carryTo(410, 95);
    EXPECT_FALSE(part->visible());
    // setData stops the clip, so its playing again comes from the fit.
    EXPECT_TRUE(stepMC->isPlaying());
}

} // namespace
} // namespace game
