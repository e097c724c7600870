/*
 * Tests that FrameUtils::frameHandler hangs an action on a clip frame, given by label or by
 * zero-based index. SetUp puts the clip on the stage and shows frame 1; each test then registers
 * its action before advancing frames, and the shared calls list records what ran and in which
 * order.
 */
#include "game/webgame/utils/FrameUtils.h"

#include "game/webgame/handler/HandlerAction.h"
#include "tests/game/support/GameFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using ::testing::ElementsAre;

/// A playing clip of 6 frames labelled "step1" (3) and "step2" (5), with its own script on frame 3.
class FrameUtilsTest : public testing::GameTest {
protected:
    std::shared_ptr<rt::MovieClip> clip;
    std::vector<std::string> calls;

    void SetUp() override {
        GameTest::SetUp();
        library().addClip("stepMC", timeline(6, {}, {{"step1", 3}, {"step2", 5}}));
        clip = library().make<rt::MovieClip>("stepMC");
        // Frame indexes count from 0, so index 2 is frame 3, the one labelled step1.
        clip->addFrameScript(2, [this] { calls.push_back("own script 3"); });
        stage().addChild(clip);
        runFrames(1); // the new clip shows its first frame
    }
    std::shared_ptr<IHandlerAction> note(std::string what) {
        return std::make_shared<HandlerAction>([this](const std::string& w) { calls.push_back(w); },
                                               std::move(what));
    }
};

TEST_F(FrameUtilsTest, ActionsRunOnceWhenTheFrameIsFirstShownBesideTheClipsOwnScript) {
    FrameUtils::frameHandler(*clip, "step1", note("label step1"));
    // Index 6 − 1 = 5 is the last frame, frame 6.
    FrameUtils::frameHandler(*clip, clip->totalFrames() - 1, note("last frame"));
    FrameUtils::frameHandler(*clip, 4, note("index 4"));
    runFrames(2); // frame 3
    clip->gotoAndStop("step2");
    clip->play();
    runFrames(1); // frame 6
    // Six steps go once round the six frames, passing 3, 5 and 6 again: the clip's own script
    // repeats, the added actions do not.
    runFrames(6); // round again
    EXPECT_THAT(calls, ElementsAre("own script 3", "label step1", "index 4", "last frame", "own script 3"));
}

TEST_F(FrameUtilsTest, ADisposedActionNeverRuns) {
    auto action = note("never");
    FrameUtils::frameHandler(*clip, "step1", action);
    action->dispose();
    runFrames(3);
    EXPECT_THAT(calls, ElementsAre("own script 3"));
}

TEST_F(FrameUtilsTest, BoundArgumentsReachTheCallbackUnchanged) {
    rt::MovieClip* seen = nullptr;
    int number = 0;
    // Index 1 is frame 2, so the single step below reaches it from frame 1.
    FrameUtils::frameHandler(*clip, 1,
                             std::make_shared<HandlerAction>(
                                 [&](rt::MovieClip* part, int n) {
                                     seen = part;
                                     number = n;
                                 },
                                 clip.get(), 42));
    runFrames(1);
    EXPECT_EQ(seen, clip.get());
    EXPECT_EQ(number, 42);
}

TEST_F(FrameUtilsTest, AnUnknownLabelIsLogged) {
    FrameUtils::frameHandler(*clip, "nowhere", note("never"));
    // One full round shows each frame once, so an action attached to a wrong frame would be heard.
    runFrames(6);
    EXPECT_TRUE(log.contains("nowhere"));
    EXPECT_THAT(calls, ElementsAre("own script 3"));
}

} // namespace
} // namespace game
