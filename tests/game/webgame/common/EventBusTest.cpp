/*
 * Checks the event bus on its own, then the global bus the game shares, then how event data turns
 * into numbers and text. Handlers are registered under a name together with an object whose
 * lifetime bounds them, and sending builds one event that goes to the handlers of that name. The
 * receivers write down what they hear as text, so order, data and data type are compared in one
 * go.
 */
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"

#include <gmock/gmock.h>
#include <memory>
#include <set>

namespace game {
namespace {

using ::testing::ElementsAre;

// Shared ownership is what lets the bus notice that a receiver registered by plain pointer is
// gone.
struct Receiver : std::enable_shared_from_this<Receiver> {
    std::vector<std::string> heard;
    void __heard(BusEvent& e) { heard.push_back(e.type() + " " + e.data.toText() + " " + e.dataType); }
};

TEST(EventBusTest, EventNamesDiffer) {
    // A set drops duplicates, so a size of 4 means that no two of the names are equal and no event
    // reaches another's handlers.
    const std::set<std::string> names{GameType::NEXT_GAME, GameType::MORE_GAME, GameType::SKIP,
                                      GameType::EFFECT};
    EXPECT_EQ(names.size(), 4u);
}

TEST(EventBusTest, EveryHandlerOfTheNameGetsOneEventWithTheDataInOrder) {
    EventBus bus;
    auto a = std::make_shared<Receiver>();
    auto b = std::make_shared<Receiver>();
    bus.add("next", a.get(), &Receiver::__heard);
    bus.add("next", a.get(), &Receiver::__heard); // held once
    bus.add("next", b.get(), &Receiver::__heard);
    bus.add("other", b.get(), &Receiver::__heard);
    bus.send("next", 1, "stay");
    // Without data or data type both texts are empty, which leaves the two spaces after "next".
    bus.send("next");
    EXPECT_THAT(a->heard, ElementsAre("next 1 stay", "next  "));
    EXPECT_THAT(b->heard, ElementsAre("next 1 stay", "next  "));
}

TEST(EventBusTest, HandlersOfObjectsThatAreGoneAreDropped) {
    EventBus bus;
    int calls = 0;
    {
        // The receiver dies at the end of this block, so both ways of registering, by member
        // function and by lambda with a weak owner, must be dropped when the send comes.
        auto gone = std::make_shared<Receiver>();
        bus.add("next", gone.get(), &Receiver::__heard);
        bus.add(
            "next", [&](BusEvent&) { ++calls; }, std::weak_ptr<const void>(gone));
    }
    bus.send("next");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(bus.hasEventListener("next"));
}

TEST(EventBusTest, TheGlobalBusCarriesTheHelpPointWhenSet) {
    std::optional<rt::Point> seen;
    // The handler writes to a local variable but sits on the global bus. The owner is declared
    // after that variable and so is destroyed first, which ends the registration before the
    // reference dangles.
    auto owner = std::make_shared<int>(0);
    API::eventListener.add(
        GameType::EFFECT, [&](BusEvent& e) { seen = e.helpData; }, owner);
    API::eventListener.send(GameType::EFFECT, "goldEffect");
    EXPECT_FALSE(seen);
    BusEvent withPoint(GameType::EFFECT, "goldEffect");
    withPoint.helpData = rt::Point{3, 4};
    API::eventListener.dispatchEvent(withPoint);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->x, 3);
}

TEST(BusDataTest, DataBecomesAWholeNumberByTheGameRule) {
    struct Case {
        BusData data;
        int expected;
    };
    // Fractions are cut towards zero (2.9 gives 2, -2.9 gives -2), spaces around digits are
    // ignored, text that is no number gives 0, and 1e20 is held at the largest 32-bit int.
    for (const auto& c : std::initializer_list<Case>{{{}, 0},
                                                     {2, 2},
                                                     {2.9, 2},
                                                     {-2.9, -2},
                                                     {"3", 3},
                                                     {" 4 ", 4},
                                                     {"x", 0},
                                                     {"", 0},
                                                     {1e20, 2147483647}}) {
        EXPECT_EQ(c.data.toWholeNumber(), c.expected) << c.data.toText();
    }
    EXPECT_EQ(BusData(0.5).toText(), "0.5");
    EXPECT_EQ(BusData(12).toText(), "12");
}

} // namespace
} // namespace game
