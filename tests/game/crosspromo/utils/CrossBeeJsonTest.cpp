// The readers of the service's answers and of the cache's entry records take whatever the
// network or the disk holds and give a plain result or none, never an exception.

#include "game/crosspromo/utils/CrossBeeJson.h"

#include <gtest/gtest.h>
#include <string>

namespace game::crosspromo {
namespace {

// Numbers and strings stand in for one another here: master_id "42" is read as the number 42,
// while game_id 7 is kept as the text "7".
TEST(CrossBeeJsonTest, AnAuthAnswerIsReadWithItsCampaignAndList) {
    const auto a = readAuthAnswer(R"({"success":true,"master_id":"42","banner_version":2,"banner_align":-1,
        "image_h":"h.png","image_v":"v.png",
        "banners":{"total":"2","games":[{"game_id":7,"campaign_id":"3","icon":"a.png","market_url":"m","name":"A"}]},
        "moreapps":{"total":1,"games":[{"key":"k","campaign_id":"11","id_game":101.0,"title":"T",
            "icon_url":"u","icon_last_update":20240101,"market_url":"s","priority":"5","featured":"1",
            "icon_loaded":true}]}})");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->success);
    EXPECT_EQ(a->master_id, 42);
    EXPECT_EQ(a->banner_version, 2);
    EXPECT_EQ(a->banner_align, -1);
    ASSERT_TRUE(a->banners);
    EXPECT_EQ(a->banners->total, 2);
    EXPECT_EQ(a->banners->games[0].game_id, "7") << "ids are kept as text";
    ASSERT_TRUE(a->moreapps);
    const GameInfo& g = a->moreapps->games[0];
    // The list key joins campaign_id and id_game, here "11" and 101.0, and does not use the
    // entry's own "key" field.
    EXPECT_EQ(g.listKey(), "11_101");
    EXPECT_EQ(g.icon_last_update, "20240101");
    EXPECT_EQ(g.featured, 1);
    EXPECT_TRUE(g.icon_loaded);
}

TEST(CrossBeeJsonTest, WhatIsNotTheProtocolGivesNoneOrEmptyFieldsAndNeverThrows) {
    const std::string deep(100, '[');
    // Besides other JSON kinds and broken syntax, the list holds an object with a brace too many
    // and one with half of a surrogate pair, which is no valid character.
    const char* notObjects[] = {"",       "null",    "[1,2]",      "\"text\"",
                                "<html>", "{\"a\":", "{\"a\":1}}", "{\"a\":\"\\ud800\"}"};
    for (const char* text : notObjects) {
        EXPECT_FALSE(readAuthAnswer(text)) << text;
        EXPECT_FALSE(readCampaign(text)) << text;
        EXPECT_FALSE(readMoreAppsList(text)) << text;
        EXPECT_FALSE(readGameInfoRecord(text)) << text;
    }
    // The brackets are balanced, so the depth alone is the reason for refusing this text.
    EXPECT_FALSE(readAuthAnswer("{\"a\":" + deep + std::string(100, ']') + "}")) << "nested too deep";
    // The filler already has the full permitted length; the 8 characters around it take the answer
    // over the limit.
    EXPECT_FALSE(readAuthAnswer("{\"a\":\"" + std::string(kMaxAnswerBytes, 'x') + "\"}")) << "too long";
    EXPECT_FALSE(readCampaign(R"({"total":3})")) << "a campaign needs its games";
    EXPECT_FALSE(readMoreAppsList(R"({"total":3,"games":{}})"));

    // Wrong types read as nothing; entries that are not objects are left out.
    const auto a = readAuthAnswer(R"({"success":"true","master_id":[1],"banners":{"games":"many"},
        "moreapps":{"total":1e300,"games":[1,"x",null,{"campaign_id":{"a":1},"id_game":"9x","title":7}]}})");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->success) << "only the boolean true is success";
    EXPECT_EQ(a->master_id, 0);
    // A campaign without a proper games list is dropped by itself; the rest of the answer is still
    // read.
    EXPECT_FALSE(a->banners);
    ASSERT_EQ(a->moreapps->games.size(), 1u);
    // A number too large for int is held at the largest int instead of overflowing.
    EXPECT_EQ(a->moreapps->total, 2147483647);
    // Neither an object nor "9x" is a whole number, so both ids become 0 and the entry stays in
    // the list.
    EXPECT_EQ(a->moreapps->games[0].listKey(), "0_0");
    EXPECT_EQ(a->moreapps->games[0].title, "7");
    EXPECT_EQ(readGameInfoRecord(R"({"icon_loaded":"true"})")->icon_loaded, false);
}

TEST(CrossBeeJsonTest, ListsAreReadUpToTheirCap) {
    std::string games;
    // Goes 20 entries over the cap, with a comma before all but the first.
    for (std::size_t i = 0; i < kMaxListGames + 20; ++i)
        games += std::string(games.empty() ? "" : ",") + R"({"campaign_id":1,"id_game":)" +
                 std::to_string(i) + "}";
    const auto list = readMoreAppsList(R"({"total":9999,"games":[)" + games + "]}");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->games.size(), kMaxListGames);
}

TEST(CrossBeeJsonTest, AnEntryRecordSurvivesTheRoundTripWithoutItsPicture) {
    GameInfo e;
    e.key = "k";
    e.campaign_id = 12;
    e.id_game = 104;
    // The quotes test escaping. The lone 0xFF is not valid UTF-8 and has to be replaced for the
    // record to be readable JSON.
    e.title = "Rocket \"Picnic\" \xff";
    e.icon_url = "http://x/p.png";
    e.icon_last_update = "20240301120000";
    e.market_url = "market://details?id=x";
    e.featured = 1;
    e.priority = 5;
    e.icon_loaded = true;
    // Written to the record, as the search below shows, yet 0 after reading: a reloaded entry
    // starts its tries afresh.
    e.icon_load_try = 3;
    const std::string record = writeGameInfoRecord(e);
    EXPECT_NE(record.find("\"icon_load_try\":3"), std::string::npos);
    const auto back = readGameInfoRecord(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->listKey(), "12_104");
    EXPECT_EQ(back->title, "Rocket \"Picnic\" \xEF\xBF\xBD") << "broken UTF-8 is written as U+FFFD";
    EXPECT_EQ(back->market_url, e.market_url);
    EXPECT_TRUE(back->icon_loaded);
    EXPECT_EQ(back->icon_load_try, 0) << "the counters are not read back";
}

TEST(CrossBeeJsonTest, WholeNumbersAndPictureDates) {
    // Blanks around the number and a decimal part are tolerated, the latter cut off rather than
    // rounded. Anything else after the digits makes the whole text 0, so "12abc" is not 12 and
    // "1e3" is not 1000. Values beyond int stop at its maximum.
    const std::pair<const char*, int> numbers[] = {
        {"12", 12},   {" 12 ", 12}, {"12.9", 12}, {"-3", -3}, {"+4", 4},
        {"12abc", 0}, {"", 0},      {"0x1A", 0},  {"1e3", 0}, {"99999999999", 2147483647}};
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(wholeNumberOf(text), value) << text;

    struct Dates {
        const char *newer, *older;
        bool isNewer;
    };
    // Plain text order would not do: it puts "2024x1" after "202401", because x sorts after 0, but
    // false is expected. Equal dates are not newer, so an unchanged picture does not count as
    // updated.
    const Dates dates[] = {
        {"20240102", "20240101", true},
        {"20240101", "20240102", false},
        {"20240101", "20240101", false},
        {"2024010", "20240109", false},
        {"202401011", "20240101", true},
        {"2024x1", "202401", false},
        {"30", "2x", true},
        {"", "1", false},
    };
    for (const auto& d : dates)
        EXPECT_EQ(isNewerPictureDate(d.newer, d.older), d.isNewer) << d.newer << " " << d.older;
}

} // namespace
} // namespace game::crosspromo
