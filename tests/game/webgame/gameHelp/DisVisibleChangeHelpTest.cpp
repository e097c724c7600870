/*
 * Runs one panel through a show and another through a hide, and checks scale, visibility and the
 * end action shortly before the tween ends, shortly after it, and a good while later.
 */
#include "game/webgame/gameHelp/DisVisibleChangeHelp.h"

#include "game/webgame/handler/HandlerAction.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class DisVisibleChangeHelpTest : public testing::GameTest {};

TEST_F(DisVisibleChangeHelpTest, ShowsOrHidesWithASpringThenRunsItsActionOnce) {
    struct Case {
        bool show;
        double scale;
        int frames; ///< until the tween has ended
    };
    for (const Case& c : {Case{true, 1, 21}, Case{false, 0.5, 16}}) {
        SCOPED_TRACE(c.show ? "show" : "hide");
        auto panel = box(0, 0);
        panel->setScale(c.show ? 0.5 : 1);
        panel->setVisible(!c.show);
        stage().addChild(panel);
        int runs = 0;
        // The result is not kept, so the tween has to run to its end without the caller holding
        // anything.
        DisVisibleChangeHelp(panel, c.show, std::make_shared<HandlerAction>([&runs] { ++runs; }));
        // Stops two frames short of the end; the four frames below then pass it. For the show that
        // is frame 19, then 23, around 21; for the hide 14, then 18, around 16.
        runFrames(c.frames - 2);
        EXPECT_EQ(panel->visible(), !c.show) << "the visibility changes when the tween ends";
        EXPECT_EQ(runs, 0);
        runFrames(4);
        EXPECT_DOUBLE_EQ(panel->scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(panel->scaleY(), c.scale);
        EXPECT_EQ(panel->visible(), c.show);
        EXPECT_EQ(runs, 1);
        runFrames(24);
        EXPECT_EQ(runs, 1);
        stage().removeChild(panel.get());
    }
}

} // namespace
} // namespace game
