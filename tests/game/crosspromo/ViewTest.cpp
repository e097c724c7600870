// The more-games screen as a player meets it: rows drawn from the list, dragging, flinging, the
// arrows and the wheel, taps, the spinner, and the screen stretched to any stage.

#include "runtime/core/Stage.h"
#include "runtime/text/TextField.h"
#include "tests/game/crosspromo/support/ClientFixture.h"

#include <gmock/gmock.h>
#include <set>

namespace game::crosspromo {
namespace {

using ::testing::ElementsAre;

class ViewTest : public test::ClientTest {
protected:
    std::vector<std::string> tapped;
    int closed = 0;
    std::unique_ptr<MoreGamesApp> app;

    void TearDown() override {
        app.reset(); // its downloads end before the service does
        ClientTest::TearDown();
    }

    /// A screen with `n` games (every third one new), open on the stage.
    void open(int n) {
        app = std::make_unique<MoreGamesApp>(
            "viewtest", [this](const std::shared_ptr<GameInfo>& e) { tapped.push_back(e->title); }, nullptr);
        app->onClosed = [this] {
            ++closed;
        };
        MoreAppsList list;
        list.total = n;
        for (int i = 0; i < n; ++i) {
            GameInfo g;
            g.campaign_id = 1;
            g.id_game = i;
            g.title = "Game " + std::to_string(i);
            g.featured = i % 3 == 0;
            g.icon_url = service->pictureBaseUrl() + "no_such_picture.png"; // the spinners keep turning
            list.games.push_back(g);
        }
        app->newGamesListFromServer(list);
        app->show(stage());
        runFrames(1);
    }
    View& view() { return app->view(); }
    double contY() { return view().container()->y(); }
    rt::DisplayObject& skinChild(const char* name) { return *view().skin()->getChildByName(name); }
    /// The stage point of a design point of the screen.
    rt::Point onStage(double x, double y) { return view().skin()->localToGlobal({x, y}); }
    /// A row by the index of the game it shows.
    const View::Row& rowShowing(int inx) {
        for (const auto& r : view().rows())
            if (r.inx == inx)
                return r;
        throw std::logic_error("no row shows that game");
    }
    /// Presses at a design point, glides by `dy` design units in steps of `step`, and lets go.
    void drag(double x, double y, double dy, double step) {
        rt::Point p = onStage(x, y);
        stage().pointerMove(p);
        stage().pointerDown(p);
        runFrames(1);
        for (double moved = 0; std::fabs(moved) < std::fabs(dy); moved += step) {
            p = onStage(x, y + moved + step);
            stage().pointerMove(p);
            runFrames(1);
        }
        stage().pointerUp(p);
    }
    /// Holds an arrow down for `frames` frames.
    void holdArrow(const char* name, int frames) {
        const rt::Point p = centreOf(skinChild(name));
        stage().pointerMove(p);
        stage().pointerDown(p);
        runFrames(frames);
        stage().pointerUp(p);
    }
};

TEST_F(ViewTest, RowsShowTheirGamesAndTheRestHide) {
    open(9);
    ASSERT_EQ(view().rows().size(), 11u) << "eleven row objects, whatever the number of games";
    for (const auto& row : view().rows()) {
        const bool shown = row.inx < 9;
        EXPECT_EQ(row.clip->visible(), shown) << row.inx;
        if (!shown)
            continue;
        EXPECT_EQ(row.clip->getChildByNameAs<rt::TextField>("txtTitle")->text(),
                  "Game " + std::to_string(row.inx));
        EXPECT_EQ(row.clip->getChildByName("featured")->visible(), row.inx % 3 == 0);
        EXPECT_TRUE(row.clip->getChildByName("loadingCircle")->visible()) << "no picture yet";
    }
    EXPECT_DOUBLE_EQ(rowShowing(0).clip->localToGlobal({0, 0}).y, onStage(0, 116).y) << "the first row's top";
}

TEST_F(ViewTest, WithEightGamesOrFewerTheArrowsHideAndSixOrFewerCannotLeaveTheTop) {
    // Seven and eight games are taller than the 843 units below the header: they scroll to
    // where the last row's bottom is at 959, as the list's end rule says.
    const std::pair<int, double> ends[] = {{3, 384}, {6, 384}, {7, 331}, {8, 203}};
    for (const auto& [n, end] : ends) {
        open(n);
        EXPECT_FALSE(skinChild("btnUp").visible()) << n;
        EXPECT_FALSE(skinChild("btnDown").visible()) << n;
        drag(640, 700, -400, -20);
        runFrames(30);
        EXPECT_EQ(contY(), end) << n;
        const auto& last = rowShowing(n - 1);
        if (end != 384) {
            EXPECT_DOUBLE_EQ(last.clip->localToGlobal({0, 128}).y, onStage(0, 959).y) << n;
        }
        drag(640, 300, 600, 30);
        runFrames(30);
        EXPECT_EQ(contY(), 384) << n << " back at the top";
    }
}

TEST_F(ViewTest, TwentyGamesStopWhenTheLastRowReachesTheBottomAndTheDownArrowHidesNearIt) {
    open(20);
    EXPECT_FALSE(skinChild("btnUp").visible()) << "at the top";
    EXPECT_TRUE(skinChild("btnDown").visible());
    std::vector<std::pair<double, bool>> seen; // container y and whether the down arrow showed
    const rt::Point p = centreOf(skinChild("btnDown"));
    stage().pointerMove(p);
    stage().pointerDown(p);
    for (int i = 0; i < 60; ++i) {
        runFrames(1);
        seen.emplace_back(contY(), skinChild("btnDown").visible());
    }
    stage().pointerUp(p);
    EXPECT_EQ(seen[1].first - seen[2].first, 32) << "the arrow moves the list 32 units a frame";
    EXPECT_EQ(contY(), -1333);
    EXPECT_EQ(view().glbTop(), 10) << "rows are recycled two at a time";
    EXPECT_DOUBLE_EQ(rowShowing(19).clip->localToGlobal({0, 128}).y, onStage(0, 959).y);
    // Each frame shows the arrow for where the list stood before that frame's move.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].second, seen[i - 1].first > -1255) << "at " << seen[i - 1].first;
    EXPECT_TRUE(skinChild("btnUp").visible());

    holdArrow("btnUp", 80);
    EXPECT_EQ(contY(), 384);
    EXPECT_EQ(view().glbTop(), 0);
    EXPECT_EQ(rowShowing(0).clip->y(), 0);
}

TEST_F(ViewTest, AFlingCoastsAndSlowsDown) {
    open(20);
    drag(640, 800, -240, -60);
    const double released = contY();
    EXPECT_LT(released, 384 - 120) << "the list follows the finger";
    runFrames(1);
    const double flung = contY();
    EXPECT_LT(flung, released) << "the release flings it on";
    runFrames(10);
    const double coasted = contY();
    EXPECT_LT(coasted, flung);
    runFrames(40);
    EXPECT_LT(std::fabs(view().speed()), 1) << "and it comes to rest";
    EXPECT_EQ(contY(), [&] {
        const double rest = contY();
        runFrames(5);
        return rest;
    }());
}

TEST_F(ViewTest, ATapOpensItsGameButADragOrAMoveToAnotherRowDoesNot) {
    open(12);
    tap(centreOf(*rowShowing(2).clip));
    EXPECT_THAT(tapped, ElementsAre("Game 2"));

    tapped.clear();
    drag(640, 116 + 2 * 128 + 64, -20, -20); // more than 3 units in one frame
    EXPECT_TRUE(tapped.empty());
    EXPECT_FALSE(view().scrolling()) << "the release ends the drag";

    open(12);
    drag(640, 116 + 2 * 128 + 64, 128, 2); // slowly, to the next row
    EXPECT_TRUE(tapped.empty());
    tap(centreOf(*rowShowing(4).clip));
    EXPECT_THAT(tapped, ElementsAre("Game 4"));
}

TEST_F(ViewTest, TheWheelScrollsTheList) {
    open(20);
    const rt::Point over = onStage(640, 500);
    stage().pointerMove(over);
    stage().pointerWheel(3);
    runFrames(10);
    EXPECT_EQ(contY(), 384) << "up at the top goes nowhere";
    stage().pointerWheel(-3);
    runFrames(20);
    EXPECT_LT(contY(), 384 - 3 * View::WHEEL_LINE);
}

TEST_F(ViewTest, TheSpinnerTurnsThroughFramesOneToNineteen) {
    open(3);
    std::set<int> frames;
    for (int i = 0; i < 60; ++i) {
        runFrames(1);
        frames.insert(view().spinnerFrame());
        EXPECT_EQ(rowShowing(0).clip->getChildByNameAs<rt::MovieClip>("loadingCircle")->currentFrame(),
                  view().spinnerFrame());
    }
    EXPECT_EQ(frames.size(), 19u);
    EXPECT_EQ(*frames.begin(), 1);
    EXPECT_EQ(*frames.rbegin(), 19);
}

TEST_F(ViewTest, TheScreenFillsAnyStage) {
    struct Case {
        double width, height, scaleX, scaleY;
    };
    for (const Case c : {Case{640, 480, 0.5, 0.5}, Case{640, 960, 0.5, 1}, Case{1280, 768, 1, 0.8}}) {
        stage().setStageSize(c.width, c.height);
        open(3);
        EXPECT_DOUBLE_EQ(view().skin()->scaleX(), c.scaleX);
        EXPECT_DOUBLE_EQ(view().skin()->scaleY(), c.scaleY);
        EXPECT_EQ(stage().getChildAt(stage().numChildren() - 1), view().skin()) << "on top of everything";
    }
}

TEST_F(ViewTest, TheCloseButtonClosesTheScreenOnce) {
    open(3);
    auto* head = view().skin()->getChildByNameAs<rt::DisplayObjectContainer>("mcHead");
    tap(centreOf(*head->getChildByName("btnClose")));
    EXPECT_FALSE(view().visible());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(app->hide()) << "it was not open";
    EXPECT_EQ(closed, 1);
    app->show(stage());
    EXPECT_TRUE(app->hide());
    EXPECT_EQ(closed, 2);
}

} // namespace
} // namespace game::crosspromo
