/*
 * Exercises clips that play a timeline: the playhead moves, children come and go with their spans,
 * and frame scripts run. The fixture registers a six-frame timeline, makes a clip from it, puts it
 * on the stage and runs one cycle, so its clip starts each test on frame 1. Tests then move it
 * with runFrames or goto calls and inspect children and recorded calls. A child built by the
 * timeline belongs to one run of its span, and changes made to it by code hold until that run
 * ends.
 */
#include "runtime/core/MovieClip.h"

#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace rt {
namespace {

using ::testing::ElementsAre;
using testing::RuntimeTest;

/// A clip symbol "holder" of 6 frames: "a" spans 1–3 (moving from x 0 to 30), "b" spans 4–6, and
/// "late" spans 5–6 on a lower layer; labels "start" (1) and "second" (4).
class MovieClipTest : public RuntimeTest {
protected:
    std::shared_ptr<MovieClip> clip;
    std::vector<std::string> calls;

    void SetUp() override {
        library().addShape("dot", squareArt());
        auto t = std::make_shared<Timeline>();
        t->totalFrames = 6;
        t->labels = {{"start", 1}, {"second", 4}};
        Layer lower;
        // The span helper takes the symbol, the instance name and the first and last frame, both
        // included; an optional last argument gives the x placement.
        lower.spans.push_back(span("dot", "late", 5, 6));
        Layer upper;
        Span a = span("dot", "a", 1, 3, 0);
        // The flag sits on the key that starts the motion and the key on frame 3 supplies its end.
        // Frame 2 is one of two steps along, so x there is 0 + (30 - 0) * 1/2 = 15.
        a.keys[0].tween = true;
        Keyframe end;
        end.frame = 3;
        end.state.matrix = Matrix::translation(30, 0);
        a.keys.push_back(end);
        upper.spans.push_back(a);
        upper.spans.push_back(span("dot", "b", 4, 6));
        // Layers are listed from back to front, so "late" gets a lower child index than "b"
        // although its span starts later.
        t->layers = {lower, upper};
        library().addClip("holder", t);
        clip = library().make<MovieClip>("holder");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use clip
        // without checking it again.
        ASSERT_TRUE(clip);
        stage().addChild(clip);
        runFrames(1); // a new clip shows its first frame first
    }
};

TEST_F(MovieClipTest, FramesCountFromOneAndLabelsName) {
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->totalFrames(), 6);
    EXPECT_EQ(clip->currentLabel(), "start");
    clip->gotoAndStop("second");
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 5);
    EXPECT_EQ(clip->currentLabel(), "second");
    // Frame 5 carries no label of its own, so this is empty, while currentLabel still reports
    // "second", reached on frame 4.
    EXPECT_EQ(clip->currentFrameLabel(), "");
    clip->prevFrame();
    clip->prevFrame();
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(MovieClipTest, ANewClipShowsItsFirstFrameBeforeItPlays) {
    // The fixture's clip has already spent its first cycle. A new one shows that this cycle stays
    // on frame 1, giving 1, 2, 3 and not 2, 3, 4.
    auto fresh = library().make<MovieClip>("holder");
    stage().addChild(fresh);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        runFrames(1);
        seen.push_back(fresh->currentFrame());
    }
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
}

TEST_F(MovieClipTest, PlayingAdvancesOneFrameEachCycleAndLoops) {
    std::vector<int> seen;
    // Seven cycles from frame 1 pass the end of the six frames and take one more step, which shows
    // that the clip goes on playing after it wraps.
    for (int i = 0; i < 7; ++i) {
        runFrames(1);
        seen.push_back(clip->currentFrame());
    }
    EXPECT_THAT(seen, ElementsAre(2, 3, 4, 5, 6, 1, 2));
}

TEST_F(MovieClipTest, GotoBuildsTheFramesChildrenAndRunsItsScriptBeforeReturning) {
    // Index 4 is frame 5, where the span of "late" begins. The text is built inside the script, so
    // its 1 tells that the child already existed when the script ran.
    clip->addFrameScript(4, [&] {
        calls.push_back("script 5 sees late: " + std::to_string(clip->getChildByName("late") != nullptr));
    });
    clip->gotoAndStop(5);
    calls.push_back("after goto");
    EXPECT_THAT(calls, ElementsAre("script 5 sees late: 1", "after goto"));
    ASSERT_NE(clip->getChildByName("b"), nullptr);
    EXPECT_EQ(clip->getChildByName("a"), nullptr) << "a's span ended at frame 3";
    // Layers keep their depth order: the lower layer's child sits below.
    EXPECT_LT(clip->getChildIndex(clip->getChildByName("late")),
              clip->getChildIndex(clip->getChildByName("b")));
}

TEST_F(MovieClipTest, AGotoFromTheClipsOwnScriptWaitsForTheScriptAndTheLastWins) {
    // Index 1 is frame 2. Both gotos are put off while the script runs, so the playhead still
    // reads 2 at its end. The later request then wins and leads straight to frame 5, without
    // running the script of frame 4.
    clip->addFrameScript(1, [&] {
        clip->gotoAndStop(4);
        clip->gotoAndStop(5);
        calls.push_back("script 2 ends on frame " + std::to_string(clip->currentFrame()));
    });
    clip->addFrameScript(3, [&] { calls.push_back("script 4"); });
    clip->addFrameScript(4, [&] { calls.push_back("script 5"); });
    clip->gotoAndStop(2);
    EXPECT_THAT(calls, ElementsAre("script 2 ends on frame 2", "script 5"));
    EXPECT_EQ(clip->currentFrame(), 5);
}

TEST_F(MovieClipTest, ASpanningInstanceKeepsItsIdentityAndWhatCodeDidToIt) {
    // The address is kept so that later lookups can be compared with it; finding the same name
    // again would not prove that it is the same object.
    DisplayObject* a = clip->getChildByName("a");
    ASSERT_NE(a, nullptr);
    runFrames(1);
    EXPECT_EQ(clip->getChildByName("a"), a);
    EXPECT_DOUBLE_EQ(a->x(), 15) << "the motion tween moves it halfway on frame 2";
    a->setY(99);
    // From here on the tween no longer places the child: on frame 3 it would have set x to 30, but
    // -5 stays.
    a->setX(-5);
    runFrames(1);
    EXPECT_EQ(clip->getChildByName("a"), a);
    EXPECT_DOUBLE_EQ(a->x(), -5) << "once code moved it, the tween lets it be";
    EXPECT_DOUBLE_EQ(a->y(), 99);
}

TEST_F(MovieClipTest, AnEndedSpanIsRemovedAndComesBackAsAFreshInstance) {
    // Held weakly because a shared pointer would itself keep the removed child alive, and expired
    // could then not turn true.
    std::weak_ptr<DisplayObject> first = clip->sharedChild(clip->getChildByName("a"));
    first.lock()->setY(50);
    clip->gotoAndStop(4);
    EXPECT_EQ(clip->getChildByName("a"), nullptr);
    EXPECT_TRUE(first.expired());
    clip->gotoAndStop(1);
    ASSERT_NE(clip->getChildByName("a"), nullptr);
    // The old instance had y 50, so 0 shows that the returning child was built anew and not taken
    // back.
    EXPECT_DOUBLE_EQ(clip->getChildByName("a")->y(), 0);
}

TEST_F(MovieClipTest, ChildrenAddedByCodeStayAcrossFrames) {
    auto mine = std::make_shared<Sprite>();
    mine->setName("mine");
    clip->addChild(mine);
    // The jump drops "a" and builds "late" and "b", which must be slotted in below the sprite that
    // was added before them.
    clip->gotoAndStop(5);
    runFrames(3);
    EXPECT_EQ(clip->getChildByName("mine"), mine.get());
    EXPECT_EQ(clip->getChildIndex(mine.get()), clip->numChildren() - 1) << "code-added children stay on top";
}

TEST_F(MovieClipTest, ATimelineChildRemovedByCodeStaysAwayUntilItsSpanStartsAgain) {
    clip->removeChild(clip->getChildByName("a"));
    clip->gotoAndStop(2);
    EXPECT_EQ(clip->getChildByName("a"), nullptr);
    // Frame 4 lies outside the span of "a", frames 1 to 3. Leaving the span ends the effect of the
    // removal, and the return to frame 1 counts as a new start.
    clip->gotoAndStop(4);
    clip->gotoAndStop(1);
    EXPECT_NE(clip->getChildByName("a"), nullptr);
}

TEST_F(MovieClipTest, ATimelineChildThatCodeMovedIsNotBuiltAgainWhileItsSpanLasts) {
    // Three ways in which code can take a child out of the place the timeline gave it. The first
    // two keep it in the holder, the third gives it another parent.
    enum class Move { Reorder, Swap, Reparent };
    for (const Move move : {Move::Reorder, Move::Swap, Move::Reparent}) {
        SCOPED_TRACE(int(move));
        auto holder = library().make<MovieClip>("holder");
        stage().addChild(holder);
        runFrames(1);
        holder->stop();
        auto* a = holder->getChildByName("a");
        auto mine = std::make_shared<Sprite>();
        // Gives "a" a partner to swap with, and makes the reorder a real move: on frame 1 "a" is
        // otherwise the holder's single child and already on top.
        holder->addChild(mine);
        auto elsewhere = std::make_shared<Sprite>();
        stage().addChild(elsewhere);
        if (move == Move::Reorder)
            holder->setChildIndex(a, holder->numChildren() - 1);
        else if (move == Move::Swap)
            holder->swapChildren(a, mine.get());
        else
            elsewhere->addChild(holder->sharedChild(a));
        // The clip is stopped, so these cycles stay on frame 1, and the goto then lands on frame
        // 3, still within the span. Neither may build a replacement.
        runFrames(2);
        holder->gotoAndStop(3);
        // Counting names catches a duplicate, which getChildByName would hide because it returns
        // one object.
        int named = 0;
        for (const auto& child : holder->children())
            named += child->name() == "a";
        EXPECT_EQ(named, move == Move::Reparent ? 0 : 1) << "no second \"a\" while its span lasts";
        EXPECT_EQ(move == Move::Reparent ? elsewhere->getChildByName("a") : holder->getChildByName("a"), a);

        if (move == Move::Reparent) {
            // Frame 4 ends the span even though the original now lives under another parent, so
            // going back to frame 1 builds a new "a" in the holder.
            holder->gotoAndStop(4);
            holder->gotoAndStop(1);
            EXPECT_NE(holder->getChildByName("a"), nullptr) << "its span started again: a fresh one";
        }
        stage().removeChild(elsewhere.get());
        stage().removeChild(holder.get());
    }
}

TEST_F(MovieClipTest, FrameActionsRunOnceOnTheFirstShowAfterRegistration) {
    // An action is addressed by label or by a zero-based index: "second" is frame 4 and index 1 is
    // frame 2. The index action is therefore heard first although it is registered last, and the
    // second round of six frames adds nothing.
    clip->addFrameAction("second", [&] { calls.push_back("label second"); });
    clip->addFrameAction(1, [&] { calls.push_back("index 1"); });
    runFrames(6); // frames 2..6, then 1
    runFrames(6); // and round again
    EXPECT_THAT(calls, ElementsAre("index 1", "label second"));
}

TEST_F(MovieClipTest, UnknownLabelsAreLoggedAndChangeNothing) {
    clip->gotoAndStop("nowhere");
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_TRUE(log.contains("frame label \"nowhere\" not found"));
}

// The flag records whether the children of frame 1 were already there when onConstructed ran,
// which is what an override of it may rely on.
struct Linked : MovieClip {
    bool childrenAtConstruction = false;
    void onConstructed() override { childrenAtConstruction = getChildByName("a") != nullptr; }
};

TEST_F(MovieClipTest, LinkedClassesAreMadeByNameAndConstructedAfterFrameOne) {
    // Adds the holder's timeline under a second symbol and ties it to the name "Linked".
    // registerClass supplies the C++ type for that name, so make finds both art and class through
    // it.
    library().addClip("linkedArt", library().clips().at("holder").timeline, "Linked");
    library().registerClass<Linked>("Linked");
    auto made = library().make<Linked>("Linked");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->childrenAtConstruction);
    EXPECT_EQ(library().create("NoSuchClass"), nullptr);
    EXPECT_FALSE(library().has("NoSuchClass"));
}

TEST_F(MovieClipTest, NestedClipsRunScriptsParentsFirst) {
    auto t = std::make_shared<Timeline>();
    t->totalFrames = 2;
    Layer l;
    // The span names the clip "holder" as its symbol, so the child has a six-frame timeline of its
    // own and plays alongside its parent.
    l.spans.push_back(span("holder", "inner", 1, 2));
    t->layers = {l};
    library().addClip("outer", t);
    auto outer = library().make<MovieClip>("outer");
    stage().addChild(outer);
    runFrames(1);
    auto* inner = outer->getChildByNameAs<MovieClip>("inner");
    ASSERT_NE(inner, nullptr);
    // Both clips have shown frame 1 and reach frame 2 in the same cycle, so the recorded order is
    // that of the scripts within one cycle.
    outer->addFrameScript(1, [&] { calls.push_back("outer 2"); });
    inner->addFrameScript(1, [&] { calls.push_back("inner 2"); });
    runFrames(1);
    EXPECT_THAT(calls, ElementsAre("outer 2", "inner 2"));
}

} // namespace
} // namespace rt

namespace rt {
namespace {

TEST_F(MovieClipTest, AClipRunsItsFirstFrameScriptOnceOnOrOffTheStage) {
    auto loose = library().make<MovieClip>("holder");
    loose->addFrameScript(0, [&] { calls.push_back("loose frame 1"); });
    loose->addFrameScript(1, [&] { calls.push_back("loose frame 2"); });
    // Two cycles off the stage run the script of frame 1 once and do not advance. Once added, the
    // clip goes straight to frame 2, because its first frame has already been shown.
    runFrames(2);
    EXPECT_THAT(calls, ElementsAre("loose frame 1")) << "off the stage it runs frame 1 but does not play";
    stage().addChild(loose);
    runFrames(1);
    EXPECT_THAT(calls, ElementsAre("loose frame 1", "loose frame 2"));
}

} // namespace
} // namespace rt

namespace rt {
namespace {

// Sets its opacity in the constructor, before the timeline places the object, so a placement that
// wrote an opacity of its own would show up as a value other than 0.
struct FadedAtBirth : MovieClip {
    FadedAtBirth() { setAlpha(0); }
};

TEST_F(MovieClipTest, OnlyKeyframesAndTweensPlaceAChildAndPlainPlacementsKeepTheClassesOpacity) {
    auto t = std::make_shared<Timeline>();
    t->totalFrames = 4;
    Layer l;
    l.spans.push_back(span("Faded", "drop", 1, 4, 10));
    t->layers = {l};
    // No clip is added under this name, so the span's symbol leads to the registered class alone.
    library().registerClass<FadedAtBirth>("Faded");
    library().addClip("holderOfDrops", t);
    auto holder = library().make<MovieClip>("holderOfDrops");
    stage().addChild(holder);
    // No cycle has run since the clip was made, so the children of frame 1 must not depend on the
    // frame loop to appear.
    DisplayObject* drop = holder->getChildByName("drop");
    ASSERT_NE(drop, nullptr);
    EXPECT_DOUBLE_EQ(drop->alpha(), 0) << "the placement says nothing of opacity";
    EXPECT_DOUBLE_EQ(drop->x(), 10);
    drop->setAlpha(0.5);
    holder->gotoAndStop(3); // no keyframe there
    EXPECT_DOUBLE_EQ(drop->alpha(), 0.5);
}

} // namespace
} // namespace rt
