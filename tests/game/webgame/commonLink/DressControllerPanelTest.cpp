// The item panel on the decoration screen with the real art: pages, categories and taps.

#include "game/webgame/commonLink/DressControllerPanel.h"

#include "game/webgame/common/ParamEvent.h"
#include "tests/game/support/RealGameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Opens the decoration screen and records each choice the panel announces. The tests tap by
// instance path and let two frames run before they look at the result.
class DressControllerPanelTest : public testing::RealGameTest {
protected:
    // Item index and category prefix of each choice, in the order they were announced. A tap on
    // p2_8 adds {8, "p2"}.
    std::vector<std::pair<int, std::string>> chosen;

    void SetUp() override {
        RealGameTest::SetUp();
        openScreen(12, 4);
        // Stops here when the panel is not found, because the next statement goes through the
        // pointer.
        ASSERT_NE(panel(), nullptr);
        panel()->addEventListener(ParamEvent::PARAM_EVENT, [this](rt::Event& e) {
            auto& param = static_cast<ParamEvent&>(e);
            chosen.emplace_back(param.data().toWholeNumber(), param.dataType());
        });
    }
    DressControllerPanel* panel() { return at<DressControllerPanel>("dressController"); }
    int page() { return frameOf("dressController.stepMC"); }
};

TEST_F(DressControllerPanelTest, TheArrowsTurnThePagesRoundBothWays) {
    ASSERT_EQ(run("click btn2\nframes 2\n"), 0);
    ASSERT_EQ(page(), 1);
    const int pages = at<rt::MovieClip>("dressController.stepMC")->totalFrames();
    ASSERT_EQ(pages, 4);
    // Starting from page 1 of 4, left wraps to 4 and right wraps back to 1, then come 2, 1 and 2.
    // The walk has to end on page 2, since the item tapped after the loop is on that page.
    for (const auto& [arrow, expected] :
         {std::pair{"btnLeft", 4}, {"btnRight", 1}, {"btnRight", 2}, {"btnLeft", 1}, {"btnRight", 2}}) {
        ASSERT_EQ(run(std::string("click dressController.") + arrow + "\nframes 2\n"), 0);
        EXPECT_EQ(page(), expected) << "after " << arrow;
    }
    ASSERT_EQ(run("click dressController.stepMC.p2_8\nframes 2\n"), 0);
    EXPECT_EQ(chosen, (std::vector<std::pair<int, std::string>>{{8, "p2"}})) << "the new page's items answer";
}

TEST_F(DressControllerPanelTest, ACategoryAlwaysOpensOnItsFirstPage) {
    ASSERT_EQ(run("click dressController.btnRight\nframes 2\n"), 0);
    ASSERT_EQ(page(), 2);
    // Page 2 is reached in another category before going back, so a page number carried over from
    // either category would show up as 2 instead of 1.
    ASSERT_EQ(run("click btn2\nframes 2\nclick dressController.btnRight\nframes 2\n"), 0);
    ASSERT_EQ(page(), 2);
    ASSERT_EQ(run("click btn1\nframes 2\n"), 0);
    EXPECT_EQ(panel()->currentFrame(), 1);
    EXPECT_EQ(page(), 1) << "back to the patterns, on their first page";
    ASSERT_EQ(run("click dressController.btnRight\nframes 2\nclick btn1\nframes 2\n"), 0);
    EXPECT_EQ(page(), 1) << "the same category again starts over too";
    ASSERT_EQ(run("click btn3\nframes 2\n"), 0);
    EXPECT_EQ(panel()->pageClip(), nullptr) << "the wheels have no pages";
}

TEST_F(DressControllerPanelTest, ATapOnAnItemChoosesItExactlyOnce) {
    struct Case {
        const char* category;
        const char* button;
        int index;
        const char* prefix;
    };
    // The item of btn3 is addressed directly on the panel and not through stepMC, because that
    // category has no page clip.
    for (const Case& c : {Case{"btn1", "stepMC.p1_3", 3, "p1"}, Case{"btn3", "p3_4", 4, "p3"},
                          Case{"btn4", "stepMC.p4_6", 6, "p4"}}) {
        chosen.clear();
        // The count of pops runs on from case to case, so each case compares with its own starting
        // count. It is taken before the category click, which means that click must not pop
        // either.
        const int pops = plays("pop");
        ASSERT_EQ(run(std::string("click ") + c.category + "\nframes 2\nclick dressController." + c.button +
                      "\nframes 2\n"),
                  0);
        EXPECT_EQ(chosen, (std::vector<std::pair<int, std::string>>{{c.index, c.prefix}})) << c.button;
        EXPECT_EQ(plays("pop"), pops + 1) << "the pick-up pops; letting go on the panel does not";
    }
}

// Needs no screen or art, as parseItemName is static and works on the text alone.
TEST(DressControllerPanelNames, GiveTheCategoryAndTheIndex) {
    const auto parsed = [](const std::string& name) {
        const auto item = DressControllerPanel::parseItemName(name);
        // Turns a refused name into "(none)" and 0, so that both outcomes can be compared as plain
        // pairs.
        return item ? std::pair{item->prefix, item->index} : std::pair{std::string("(none)"), 0};
    };
    EXPECT_EQ(parsed("p3_12"), (std::pair<std::string, int>{"p3", 12}));
    EXPECT_EQ(parsed("p1_2"), (std::pair<std::string, int>{"p1", 2}));
    // Without an underscore between prefix and number a name is no item: "p12" is refused while
    // "p1_2" is taken. An underscore alone is not enough either, as "_p1" shows.
    for (const char* notAnItem : {"p12", "pet", "btnLeft", "_p1", "p2wupin"})
        EXPECT_EQ(parsed(notAnItem).first, "(none)") << notAnItem;
}

} // namespace
} // namespace game
