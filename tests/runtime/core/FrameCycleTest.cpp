/*
 * Pins down what one turn of the frame loop does and in which order, then how key presses and
 * focus changes on the application turn into events. The loop is advanced by hand with runFrames,
 * so a test first sets up its listeners, timers and scripts, then runs a known number of cycles
 * and inspects what was recorded.
 */
#include "runtime/core/Application.h"
#include "runtime/core/Scheduler.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace rt {
namespace {

using ::testing::ElementsAre;
using testing::RuntimeTest;

class FrameCycleTest : public RuntimeTest {};

TEST_F(FrameCycleTest, PhasesRunInTheDocumentedOrder) {
    std::vector<std::string> calls;
    auto t = std::make_shared<Timeline>();
    t->totalFrames = 2;
    library().addClip("two", t);
    auto clip = library().make<MovieClip>("two");
    stage().addChild(clip);
    // Uses up the cycle in which a new clip merely shows frame 1, so that the cycle under test is
    // the one that moves it to frame 2.
    runFrames(1); // its first frame
    // A delay of 1 ms is shorter than a frame, so the timer is due in the very next cycle. It
    // still reads frame 1 because timers run before clips advance.
    setTimeout([&] { calls.push_back("timer on frame " + std::to_string(clip->currentFrame())); }, 1);
    clip->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        calls.push_back("enter on frame " + std::to_string(clip->currentFrame()));
    });
    clip->addEventListener(Event::FRAME_CONSTRUCTED, [&](Event&) { calls.push_back("constructed"); });
    // Script indices count from zero, so index 1 belongs to frame 2.
    clip->addFrameScript(1, [&] { calls.push_back("script"); });
    clip->addEventListener(Event::EXIT_FRAME, [&](Event&) { calls.push_back("exit"); });
    runtime.setFrameHook([&] { calls.push_back("draw"); });
    runFrames(1);
    EXPECT_THAT(calls,
                ElementsAre("timer on frame 1", "enter on frame 2", "constructed", "script", "exit", "draw"));
}

TEST_F(FrameCycleTest, EnterFrameReachesListenersOffTheDisplayList) {
    // Held by this local and not added to any parent, so the event cannot reach it by way of the
    // display tree.
    auto loose = std::make_shared<Sprite>();
    int ticks = 0;
    loose->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++ticks; });
    runFrames(3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(FrameCycleTest, AThrowingHandlerDoesNotStopTheLoop) {
    auto sprite = std::make_shared<Sprite>();
    int ticks = 0;
    sprite->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        // Counting before the throw means three ticks prove that the listener stayed registered
        // and was called again after each failure.
        ++ticks;
        throw std::logic_error("bad tick");
    });
    setTimeout([] { throw std::runtime_error("bad timer"); }, 1);
    runFrames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(log.contains("bad tick"));
    EXPECT_TRUE(log.contains("Error: uncaught in timer callback: bad timer"));
}

TEST_F(FrameCycleTest, TheBackKeyQuitsUnlessAListenerPreventsIt) {
    Application& app = runtime.application();
    std::vector<std::string> calls;
    bool prevent = true;
    // Registered first but expected second, since the listener below has priority 10. Preventing
    // the default does not stop the event, so this one is still called.
    app.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { calls.push_back("normal"); });
    app.addEventListener(KeyboardEvent::KEY_DOWN,
                         [&](Event& e) {
                             calls.push_back("first");
                             if (prevent)
                                 e.preventDefault();
                         },
                         {.priority = 10});
    app.keyDown(Key::Back);
    EXPECT_THAT(calls, ElementsAre("first", "normal"));
    EXPECT_FALSE(app.exitRequested());
    prevent = false;
    // Prevention is already off here, so nothing but the choice of key can keep the application
    // from asking to exit.
    app.keyDown(Key::Menu);
    EXPECT_FALSE(app.exitRequested()) << "only back quits";
    app.keyDown(Key::Back);
    EXPECT_TRUE(app.exitRequested());
}

TEST_F(FrameCycleTest, FocusChangesBecomeDeactivateAndActivateOnce) {
    Application& app = runtime.application();
    std::vector<std::string> calls;
    app.addEventListener(Event::DEACTIVATE, [&](Event&) { calls.push_back("deactivate"); });
    app.addEventListener(Event::ACTIVATE, [&](Event&) { calls.push_back("activate"); });
    app.deactivate();
    // The application is already inactive, so this sends nothing: the events mark a change of
    // state, not a call.
    app.deactivate();
    app.activate();
    EXPECT_THAT(calls, ElementsAre("deactivate", "activate"));
}

} // namespace
} // namespace rt
