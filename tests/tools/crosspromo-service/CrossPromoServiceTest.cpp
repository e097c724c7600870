// The development cross-promotion service over real HTTP on loopback: its routes and answers,
// the reports it keeps in SQLite, and the answer modes that show each failure path.

#include "tools/crosspromo-service/CrossPromoService.h"

#include "tests/runtime/io/TestDirectory.h"
#include "tools/crosspromo-service/PictureShelf.h"

#include <gmock/gmock.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tools::crosspromo {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// Sent as the key of the auth and campaign requests. An auth request with NOT-A-KEY in its place
// gets success false.
constexpr const char* kKey = "3c8e1f6a9d2b47e05a1c9f3e7b6d2a48";

class CrossPromoServiceTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the client and the service that keeps its
    // database here.
    rt::io::test::TestDirectory dir;
    std::unique_ptr<CrossPromoService> service;
    std::unique_ptr<httplib::Client> client;

    void SetUp() override { start(); }
    // Also called in the middle of a test, to restart the service. The directory stays the same,
    // so a new service opens the reports of the one before; `edit` can change the options before
    // it starts.
    void start(std::function<void(ServiceOptions&)> edit = {}) {
        // The client goes before the service it talks to, and the old service goes before a new
        // one opens the same database file.
        client.reset();
        service.reset();
        ServiceOptions o;
        o.database = (dir / "reports.sqlite").string();
        // Short enough to keep the tests quick, yet long enough to measure; the all=slow case
        // expects at least this delay.
        o.slowDelay = std::chrono::milliseconds(200);
        if (edit)
            edit(o);
        std::string error;
        service = CrossPromoService::start(o, error);
        // A fatal assertion needs a function that returns void, so the service is handed over
        // through the member.
        ASSERT_TRUE(service) << error;
        // The port is read back from the running service, so no fixed number is assumed.
        client = std::make_unique<httplib::Client>("127.0.0.1", service->port());
    }
    // `query` is the route followed by its fields, as in "campaign/view&key=...". Values must
    // already be percent-encoded.
    httplib::Result get(const std::string& query) { return client->Get("/index.php?r=" + query); }
    json answer(const std::string& query) {
        auto r = get(query);
        EXPECT_TRUE(r);
        EXPECT_EQ(r->status, 200) << query;
        // With exceptions off, a body that is not JSON gives a discarded value instead of
        // throwing.
        return json::parse(r->body, nullptr, false);
    }
    // `extra` is appended as it stands, so it must begin with '&'.
    std::string auth(const std::string& extra = "") {
        return std::string("getAuth/index&key=") + kKey + "&install=true&udid=dev-1&instantiate=true" + extra;
    }
};

TEST_F(CrossPromoServiceTest, TheAuthAnswerHoldsTheCampaignTheListAndTheBackdrops) {
    // Two keys are sent, joined by an encoded comma, and the list shrinks by one, from 12 games to
    // 11.
    const json a =
        answer(auth("&installed_games=" + std::string(kKey) + "%2C0b8d2e4f6a1c3e5b7d9f1a3c5e7b9d21"));
    EXPECT_EQ(a["success"], true);
    EXPECT_EQ(a["master_id"], 1);
    EXPECT_EQ(a["image_h"], "background_h.png");
    EXPECT_EQ(a["image_v"], "background_v.png");
    EXPECT_FALSE(a.contains("banner_version")) << "0 leaves it out";
    EXPECT_EQ(a["moreapps"]["total"], 11) << "the installed game is left out";
    const json& first = a["moreapps"]["games"][0];
    for (const char* field : {"key", "campaign_id", "id_game", "title", "icon_url", "icon_last_update",
                              "market_url", "priority", "featured"})
        EXPECT_TRUE(first.contains(field)) << field;
    EXPECT_EQ(first["title"], "Dino Dentist");
    // The file name is added straight to the base URL, which therefore ends in a slash.
    EXPECT_EQ(first["icon_url"], service->pictureBaseUrl() + "dino_dentist.png");
    EXPECT_EQ(a["banners"]["total"], 2);
    for (const char* field : {"game_id", "campaign_id", "icon", "market_url", "name"})
        EXPECT_TRUE(a["banners"]["games"][0].contains(field)) << field;

    // Master ids go by udid: dev-1 gets 1 again, and the new dev-2 gets the next number, 2.
    EXPECT_EQ(answer(auth())["master_id"], 1) << "the same device keeps its master id";
    EXPECT_EQ(answer("getAuth/index&key=" + std::string(kKey) + "&udid=dev-2")["master_id"], 2);
    // A refused key is still HTTP 200, as answer() checks; the refusal is in the body.
    EXPECT_EQ(answer("getAuth/index&key=NOT-A-KEY&udid=dev-1")["success"], false);
}

TEST_F(CrossPromoServiceTest, CampaignsTakeTurnsAndTheListAndPicturesAreServed) {
    // The same request twice: the differing first games below show that the service moves on to
    // another campaign between calls.
    const json one = answer(std::string("campaign/view&key=") + kKey);
    const json two = answer(std::string("campaign/view&key=") + kKey);
    EXPECT_EQ(one["total"], 3);
    EXPECT_NE(one["games"][0]["game_id"], two["games"][0]["game_id"]);
    EXPECT_EQ(answer(std::string("campaign/viewMoreapps&key=") + kKey)["total"], 12);

    auto picture = client->Get("/images/uploads/kite_day.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    // A PNG file starts with the byte 0x89, so the letters are at offsets 1 to 3.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");
    // The database does exist under that name in the test's directory, yet a path with ".." gets
    // the same 404 as a missing picture.
    EXPECT_EQ(client->Get("/images/uploads/../reports.sqlite")->status, 404);
    EXPECT_EQ(client->Get("/images/uploads/missing.png")->status, 404);
    auto store = client->Get("/store/kite_day");
    EXPECT_EQ(store->status, 200);
    EXPECT_NE(store->body.find("Kite Day"), std::string::npos);
    EXPECT_EQ(get("no/route")->status, 404);
    // The route is known, but not for GET; the database test posts to it and gets 200.
    EXPECT_EQ(get("sendData/click")->status, 404) << "the click is a POST";
}

TEST_F(CrossPromoServiceTest, EveryRequestIsKeptInTheDatabaseWithItsFields) {
    // The order of these requests matters, as the list of kinds below is compared in sequence.
    answer(auth());
    answer("sendData/impression&id_campaigns=1_101%2C1_104&master_id=1&device_id=dev-1");
    answer("sendData/packageRemove&package_id=com.example.app");
    // The route stays in the query string while the fields travel in the form body; both end up in
    // one report.
    auto posted =
        client->Post("/index.php?r=sendData/click", "id_game=104&device_id=dev-1&creative_id=1&master_id=1",
                     "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200);
    // Fetching a picture is reported too, as the kind "images/uploads" with the file name as its
    // field.
    client->Get("/images/uploads/kite_day.png");

    // A later run reads the same file.
    start();
    // Read through the restarted service, so these rows come from the file and not from memory.
    const auto all = service->reports().reports();
    std::vector<std::string> kinds;
    for (const auto& r : all)
        kinds.push_back(r.kind);
    EXPECT_THAT(kinds, ElementsAre("getAuth/index", "sendData/impression", "sendData/packageRemove",
                                   "sendData/click", "images/uploads"));
    EXPECT_EQ(all[0].fields.at("install"), "true");
    // Fields are stored decoded: the %2C that was sent has become a comma.
    EXPECT_EQ(all[1].fields.at("id_campaigns"), "1_101,1_104");
    EXPECT_EQ(all[2].fields.at("package_id"), "com.example.app");
    EXPECT_EQ(all[3].fields.at("creative_id"), "1");
    EXPECT_EQ(all[3].fields.at("id_game"), "104");
    EXPECT_EQ(all[4].fields.at("file"), "kite_day.png");

    // Fields that look like SQL are only data.
    answer("sendData/packageRemove&package_id=x%27%29%3B%20DROP%20TABLE%20reports%3B--");
    // There are now two packageRemove reports, and back() is the newer. It holds the decoded text
    // unchanged.
    EXPECT_EQ(service->reports().reports("sendData/packageRemove").back().fields.at("package_id"),
              "x'); DROP TABLE reports;--");
    // Five reports from before the restart and one after it, so the table is still there with all
    // its rows.
    EXPECT_EQ(service->reports().reports().size(), 6u);
}

TEST_F(CrossPromoServiceTest, EachAnswerModeShowsItsFailure) {
    // `check` looks at the body and may be empty when the status says enough, as for auth=error.
    struct Case {
        const char* assignment;
        std::string query;
        int status;
        std::function<void(const std::string&)> check;
    };
    const std::string list = std::string("campaign/viewMoreapps&key=") + kKey;
    // Only auth=error shows in the status. The other failures arrive as 200, so a client has to
    // look at the body: unreadable JSON, success false, a list with total 0 or no "games" at all.
    // A slow answer is complete, only late.
    const Case cases[] = {
        {"auth=error", auth(), 500, {}},
        {"auth=garbage", auth(), 200,
         [](const std::string& b) {
             // The non-throwing parse is needed here, because the body is meant to be unreadable.
             EXPECT_TRUE(json::parse(b, nullptr, false).is_discarded());
         }},
        {"auth=unsuccessful", auth(), 200,
         [](const std::string& b) {
             EXPECT_EQ(json::parse(b)["success"], false);
         }},
        {"auth=empty", auth(), 200,
         [](const std::string& b) {
             EXPECT_EQ(json::parse(b)["moreapps"]["total"], 0);
         }},
        {"moreapps=unsuccessful", list, 200,
         [](const std::string& b) {
             EXPECT_FALSE(json::parse(b).contains("games"));
         }},
        {"all=slow", list, 200,
         [](const std::string& b) {
             EXPECT_EQ(json::parse(b)["total"], 12);
         }},
    };
    for (const Case& c : cases) {
        // A fresh service for each case keeps one case's mode from carrying over to the next.
        // apply() must accept the assignment, or the case would test the normal answer.
        start([&](ServiceOptions& o) { ASSERT_TRUE(o.modes.apply(c.assignment)); });
        // Taken after the restart, so the time to start the service is not counted as delay.
        const auto began = std::chrono::steady_clock::now();
        auto r = get(c.query);
        ASSERT_TRUE(r) << c.assignment;
        EXPECT_EQ(r->status, c.status) << c.assignment;
        if (c.check)
            c.check(r->body);
        // Made a std::string so that the text is compared and not two pointers. Only a lower bound
        // is checked, since a busy machine may take longer.
        if (std::string(c.assignment) == "all=slow") {
            EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(200));
        }
    }
    start();
    // Changes the mode of a service that is already running, unlike the cases above, which set it
    // before the start.
    service->setMode(RouteGroup::Pictures, AnswerMode::Unsuccessful);
    // For pictures, Unsuccessful still delivers an image, but a GIF where the normal answer is a
    // PNG.
    EXPECT_EQ(client->Get("/images/uploads/kite_day.png")->body.substr(0, 3), "GIF") << "not our picture";
}

TEST(PictureShelfTest, TheBuiltInDrawingsAreThoseOfTheArtFolder) {
    // An empty path selects the drawings built into the program; a folder path reads them from
    // there.
    const auto& builtIn = PictureShelf::drawn("");
    const auto& folder = PictureShelf::drawn(SERVICE_ART_DIR);
    EXPECT_EQ(builtIn.size(), 14u) << "a dozen games and two backdrops";
    EXPECT_EQ(folder.size(), builtIn.size());
    // The assertion comes first because the next line dereferences the result of the search.
    ASSERT_TRUE(builtIn.find("moon_music.png"));
    EXPECT_EQ(*builtIn.find("moon_music.png"), *folder.find("moon_music.png"));
}

TEST(ServiceOptionsTest, TheCommandLineIsReadOrRefusedWithAReason) {
    std::string error;
    // --answer may be repeated, each use setting one route group, and groups not named stay
    // Normal. The "-1" after --banner-align is read as its value, not as another option.
    const auto o = ServiceOptions::parse({"--port", "8080", "--answer", "auth=slow", "--answer",
                                          "pictures=error", "--banner-version", "2", "--banner-align", "-1",
                                          "--games", "5", "--list-installed", "--exit-with-input"},
                                         error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->port, 8080);
    EXPECT_EQ(o->modes.of(RouteGroup::Auth), AnswerMode::Slow);
    EXPECT_EQ(o->modes.of(RouteGroup::Pictures), AnswerMode::Error);
    EXPECT_EQ(o->modes.of(RouteGroup::MoreApps), AnswerMode::Normal);
    EXPECT_EQ(o->bannerAlign, -1);
    EXPECT_EQ(o->games, 5u);
    EXPECT_FALSE(o->leaveOutInstalled);
    EXPECT_TRUE(o->exitWithInput);
    // In order: a missing value, a port above 65535, an answer without '=', an unknown mode, an
    // unknown group, an alignment out of range, one game more than the twelve there are, and an
    // unknown option. The first entry spells out its type so that the compiler can deduce the
    // list's.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--port"},
                                                {"--port", "70000"},
                                                {"--answer", "auth"},
                                                {"--answer", "auth=late"},
                                                {"--answer", "everything=slow"},
                                                {"--banner-align", "2"},
                                                {"--games", "13"},
                                                {"--frobnicate"}}) {
        // Cleared each time, so a reason left from the case before cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(ServiceOptions::parse(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace tools::crosspromo
