/*
 * Checks the order in which events reach listeners on a three-node display tree, and how listener
 * lists behave when they change or fail during a dispatch. The fixture hangs inner below outer
 * below the stage. Tests register labelled recorders, dispatch a ping at inner and compare the
 * labels gathered in calls with the expected sequence. Because calls keeps growing through a test,
 * it has to be cleared between dispatches that are judged separately.
 */
#include "runtime/core/EventDispatcher.h"

#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace rt {
namespace {

using ::testing::ElementsAre;
using testing::RuntimeTest;

class EventDispatcherTest : public RuntimeTest {
protected:
    // stage > outer > inner: the path every dispatch below travels.
    std::shared_ptr<Sprite> outer = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> inner = std::make_shared<Sprite>();
    std::vector<std::string> calls;

    void SetUp() override {
        stage().addChild(outer);
        outer->addChild(inner);
    }
    // The closure copies label but reaches calls through this, so a recorder may outlive the
    // caller's string but not the fixture.
    void record(EventDispatcher& d, const std::string& label, ListenerOptions options = {}) {
        d.addEventListener(
            "ping", [this, label](Event&) { calls.push_back(label); }, options);
    }
};

TEST_F(EventDispatcherTest, CaptureTargetAndBubblePhasesRunInOrder) {
    record(stage(), "stage capture", {.useCapture = true});
    record(*outer, "outer capture", {.useCapture = true});
    record(*inner, "inner");
    record(*outer, "outer bubble");
    record(stage(), "stage bubble");
    Event bubbling("ping", true);
    inner->dispatchEvent(bubbling);
    EXPECT_THAT(calls,
                ElementsAre("stage capture", "outer capture", "inner", "outer bubble", "stage bubble"));

    // The same five listeners now hear a non-bubbling event: capture still runs down to the
    // target, and just the two bubble listeners drop out.
    calls.clear();
    Event flat("ping", false);
    inner->dispatchEvent(flat);
    EXPECT_THAT(calls, ElementsAre("stage capture", "outer capture", "inner"));
}

TEST_F(EventDispatcherTest, HigherPriorityFirstThenOrderAdded) {
    record(*inner, "a");
    record(*inner, "high", {.priority = 5});
    record(*inner, "b");
    record(*inner, "low", {.priority = -3});
    // The labels a and b share the default priority, which falls between 5 and -3, so the order of
    // registration decides between them.
    Event e("ping");
    inner->dispatchEvent(e);
    EXPECT_THAT(calls, ElementsAre("high", "a", "b", "low"));
}

TEST_F(EventDispatcherTest, StopPropagationFinishesTheNodeStopImmediateDoesNot) {
    struct Case {
        bool immediate;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{false, {"inner 1", "inner 2"}}, Case{true, {"inner 1"}}}) {
        calls.clear();
        // Without this the handlers of the previous row would run again and add their labels to
        // this row's calls.
        inner->removeAllEventListeners();
        outer->removeAllEventListeners();
        inner->addEventListener("ping", [&](Event& e) {
            calls.push_back("inner 1");
            c.immediate ? e.stopImmediatePropagation() : e.stopPropagation();
        });
        record(*inner, "inner 2");
        // Must stay silent in both rows: either call ends the trip to the parent, and the two
        // differ in whether inner 2 still runs.
        record(*outer, "outer");
        Event e("ping", true);
        inner->dispatchEvent(e);
        EXPECT_EQ(calls, c.expected) << (c.immediate ? "immediate" : "propagation");
    }
}

TEST_F(EventDispatcherTest, PreventDefaultOnlyCancelsCancelableEvents) {
    inner->addEventListener("ping", [](Event& e) { e.preventDefault(); });
    Event cancelable("ping", false, true);
    // The return value carries the verdict: false once a listener has cancelled a cancelable
    // event, true when preventDefault had no effect because the third constructor argument was
    // false.
    EXPECT_FALSE(inner->dispatchEvent(cancelable));
    EXPECT_TRUE(cancelable.isDefaultPrevented());
    Event plain("ping", false, false);
    EXPECT_TRUE(inner->dispatchEvent(plain));
}

// Its method is registered as an object and member pointer, a pair that can be compared, unlike a
// lambda. That is what lets a repeated add or a later removal be matched to an existing entry.
struct Counter : EventDispatcher {
    int hits = 0;
    void onPing(Event&) { ++hits; }
};

TEST_F(EventDispatcherTest, TheSameMemberListenerAddedTwiceIsHeldOnce) {
    auto counter = std::make_shared<Counter>();
    inner->addEventListener("ping", counter.get(), &Counter::onPing);
    inner->addEventListener("ping", counter.get(), &Counter::onPing);
    Event e("ping");
    inner->dispatchEvent(e);
    EXPECT_EQ(counter->hits, 1);

    // One removal empties the list, so the second add left no further entry behind.
    inner->removeEventListener("ping", counter.get(), &Counter::onPing);
    EXPECT_FALSE(inner->hasEventListener("ping"));
}

TEST_F(EventDispatcherTest, MemberListenersAreWeak) {
    auto counter = std::make_shared<Counter>();
    inner->addEventListener("ping", counter.get(), &Counter::onPing);
    // The listener does not own the counter, so this destroys it while its entry is still
    // registered. The dispatch has to skip the dead entry, and afterwards it no longer counts as a
    // listener.
    counter.reset();
    Event e("ping");
    EXPECT_NO_FATAL_FAILURE(inner->dispatchEvent(e));
    EXPECT_FALSE(inner->hasEventListener("ping"));
}

TEST_F(EventDispatcherTest, ChangesDuringADispatchApplyFromTheNextOne) {
    // Declared ahead and captured by reference, because the first handler is registered before the
    // second one has an id and reads it at dispatch time.
    ListenerId second = 0;
    inner->addEventListener("ping", [&](Event&) {
        calls.push_back("first");
        inner->removeEventListener(second);
        record(*inner, "added later");
    });
    second = inner->addEventListener("ping", [&](Event&) { calls.push_back("second"); });
    // The list in force is the one from the start of the dispatch: second still runs although it
    // has just been removed, and the new recorder waits.
    Event e1("ping");
    inner->dispatchEvent(e1);
    EXPECT_THAT(calls, ElementsAre("first", "second"));
    calls.clear();
    // The first handler runs again, removing an id that is already gone and adding one more
    // recorder. That recorder is held back in turn, so "added later" appears once, not twice.
    Event e2("ping");
    inner->dispatchEvent(e2);
    EXPECT_THAT(calls, ElementsAre("first", "added later"));
}

TEST_F(EventDispatcherTest, AnObjectDestroyedByItsOwnListenerIsSafe) {
    // removeChild drops the tree's reference and reset drops the fixture's, in the middle of
    // inner's own dispatch. The bubble can still arrive at outer only if the path does not depend
    // on inner staying in the tree.
    inner->addEventListener("ping", [&](Event&) { outer->removeChild(inner.get()), inner.reset(); });
    record(*outer, "outer still hears the bubble");
    Event e("ping", true);
    inner->dispatchEvent(e);
    EXPECT_THAT(calls, ElementsAre("outer still hears the bubble"));
}

TEST_F(EventDispatcherTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    // The exception has to be caught around each listener, not around the whole dispatch, or the
    // recorder registered next would be skipped.
    inner->addEventListener("ping", [](Event&) { throw std::runtime_error("boom"); });
    record(*inner, "after");
    Event e("ping");
    inner->dispatchEvent(e);
    EXPECT_THAT(calls, ElementsAre("after"));
    EXPECT_TRUE(log.contains("Error: uncaught in \"ping\" listener: boom"));
}

} // namespace
} // namespace rt
