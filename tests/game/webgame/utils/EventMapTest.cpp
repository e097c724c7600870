/*
 * Tests that EventMap keeps its own list of registrations in step with the dispatchers they were
 * made on. The tests add records through the map, send events straight to a dispatcher, and read
 * the number and order of calls from the strings the listener collected. hasEventListener is
 * checked beside the map's size, since a record gone from the list could still be live on the
 * dispatcher.
 */
#include "game/webgame/utils/EventMap.h"

#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using ::testing::ElementsAre;

struct Listener : std::enable_shared_from_this<Listener> {
    std::vector<std::string> heard;
    void __a(rt::Event& e) { heard.push_back("a " + e.type()); }
    void __b(rt::Event& e) { heard.push_back("b " + e.type()); }
};

class EventMapTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<rt::Sprite> button = box(0, 0);
    // Members are destroyed in reverse order, so the map goes before the listener and button.
    EventMap map;

    void send(rt::EventDispatcher& to, const char* type) {
        rt::Event e(type);
        to.dispatchEvent(e);
    }
};

TEST_F(EventMapTest, AddingTheSameFourTwiceKeepsOneRegistrationAndRemovingAllEmptiesTheList) {
    map.addListener(*button, "ping", listener.get(), &Listener::__a);
    map.addListener(*button, "ping", listener.get(), &Listener::__a);
    EXPECT_EQ(map.size(), 1u);
    send(*button, "ping");
    EXPECT_THAT(listener->heard, ElementsAre("a ping"));

    map.removeAllListener();
    EXPECT_TRUE(map.empty());
    // The heard list is never cleared, so one entry after this second ping proves the handler is
    // detached from the button, not just dropped from the map.
    send(*button, "ping");
    EXPECT_THAT(listener->heard, ElementsAre("a ping"));
}

TEST_F(EventMapTest, RecordsDifferByDispatcherTypeListenerAndPhase) {
    auto other = box(0, 0);
    // This record is the base; each of the four below changes one part of it, so the expected size
    // is 1 + 4 = 5.
    map.addListener(*button, "ping", listener.get(), &Listener::__a);
    map.addListener(*other, "ping", listener.get(), &Listener::__a);
    map.addListener(*button, "pong", listener.get(), &Listener::__a);
    map.addListener(*button, "ping", listener.get(), &Listener::__b);
    map.addListener(*button, "ping", listener.get(), &Listener::__a, ListenerPhase::Capture);
    EXPECT_EQ(map.size(), 5u);
}

TEST_F(EventMapTest, RemovingOneLeavesTheOthersForALaterRemoveAll) {
    map.addListener(*button, "ping", listener.get(), &Listener::__a);
    map.addListener(*button, "ping", listener.get(), &Listener::__b);
    map.removeListener(*button, "ping", listener.get(), &Listener::__a);
    map.removeListener(*button, "ping", listener.get(), &Listener::__a); // not there: nothing
    EXPECT_EQ(map.size(), 1u);
    send(*button, "ping");
    EXPECT_THAT(listener->heard, ElementsAre("b ping"));

    map.removeAllListener();
    send(*button, "ping");
    EXPECT_THAT(listener->heard, ElementsAre("b ping"));
    EXPECT_FALSE(button->hasEventListener("ping"));
}

TEST_F(EventMapTest, PriorityAndCaptureReachTheDispatcher) {
    auto parent = std::make_shared<rt::Sprite>();
    parent->addChild(button);
    stage().addChild(parent);
    map.addListener(*parent, "ping", listener.get(), &Listener::__a, ListenerPhase::Capture);
    map.addListener(*button, "ping", listener.get(), &Listener::__b, ListenerPhase::Bubble, 0);
    // Added last but heard before the priority 0 handler, so priority decides and not the order of
    // adding. The parent's capture handler runs ahead of both: a, a, b.
    map.addListener(*button, "ping", listener.get(), &Listener::__a, ListenerPhase::Bubble, 5);
    rt::Event e("ping", true);
    button->dispatchEvent(e);
    EXPECT_THAT(listener->heard, ElementsAre("a ping", "a ping", "b ping"));
    map.removeAllListener();
    EXPECT_FALSE(parent->hasEventListener("ping"));
    EXPECT_FALSE(button->hasEventListener("ping"));
}

TEST_F(EventMapTest, ADispatcherThatIsGoneIsSkippedAndTheMapIsUsableAgain) {
    {
        auto gone = box(0, 0);
        map.addListener(*gone, "ping", listener.get(), &Listener::__a);
    }
    // A live dispatcher shares the list with the dead one, so the clean-up must skip the dead
    // record and still detach this one.
    map.addListener(rt::Application::instance(), "ping", listener.get(), &Listener::__b);
    map.removeAllListener();
    EXPECT_TRUE(map.empty());
    EXPECT_FALSE(rt::Application::instance().hasEventListener("ping"));

    map.addListener(*button, "ping", listener.get(), &Listener::__a);
    send(*button, "ping");
    EXPECT_THAT(listener->heard, ElementsAre("a ping"));
}

} // namespace
} // namespace game
