// The more-games screen's model: its disk cache, picture downloads and the installed filter,
// against the development service and the real files below a temporary data directory.

#include "game/crosspromo/utils/CrossBeeJson.h"
#include "runtime/io/Files.h"
#include "runtime/io/StringFile.h"
#include "runtime/render/pictures/ImageDecoder.h"
#include "tests/game/crosspromo/support/ClientFixture.h"

#include <gmock/gmock.h>

namespace game::crosspromo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using tools::crosspromo::AnswerMode;
using tools::crosspromo::Catalogue;
using tools::crosspromo::RouteGroup;

// Each key names its cache folder: "11_102" is kept under 11/102, and the second number is the id
// the catalogue edits take, as in setIconDate(102, ...). The order is the service's own, and the
// tests compare it too, so a new game in the standard catalogue needs its key at the same position
// here.
const std::vector<std::string> kAllKeys = {"11_101", "11_102", "11_103", "12_104", "12_105", "12_106",
                                           "13_107", "13_108", "13_109", "14_110", "14_111", "14_112"};

class MoreGamesAppTest : public test::ClientTest {
protected:
    // Lies below the test's temporary data directory, so a restart finds what the earlier start
    // wrote there. The test that blocks the documents directory spells out its private path
    // instead.
    std::filesystem::path cacheDir() const { return dir / "documents" / "crossbeemoreApps"; }
    std::filesystem::path listFile() const {
        return cacheDir() / (std::string("list_") + test::kGameKey + ".jsn");
    }
    // Splits the saved text at its commas and keeps the file's order, so a test can compare order
    // as well as content. An empty text gives an empty vector.
    std::vector<std::string> savedList() const {
        const auto read = rt::io::StringFile::read(listFile());
        std::vector<std::string> keys;
        std::stringstream in(read.text);
        for (std::string k; std::getline(in, k, ',');)
            keys.push_back(k);
        return keys;
    }
    // Dereferences without a check, so the client must have been started before a test calls this.
    MoreGamesApp& model() { return *CrossBee::moreGames(); }
    /// Starts the client and runs until every picture has arrived.
    void startAndFetchPictures() {
        startClient();
        // A failed ASSERT leaves only this helper, not the test that called it. The wait comes
        // before settleAll because pictures are requested over a number of frames, not all at the
        // start.
        ASSERT_TRUE(framesUntil([&] { return model().waitingForPictures() == 0; }));
        settleAll();
    }
    /// A new process on the same data directory and the service as it is.
    void restart() {
        // Storage is a process-wide instance, so it is pointed at the same directory again once
        // the old client is gone. The service object is not touched: catalogue edits made before
        // the restart stay, and so does its record of requests.
        forgetClient();
        rt::io::Storage::instance().configure(rt::io::Places::belowDataDirectory(dir.path()));
    }
    // Counts requests since the service began, across restarts: a picture fetched once before a
    // restart and once after it gives 2. Each comparison adds 0 or 1.
    std::size_t pictureFetches(const std::string& file) {
        std::size_t n = 0;
        for (const auto& r : received("images/uploads"))
            n += r.fields.at("file") == file;
        return n;
    }
};

TEST_F(MoreGamesAppTest, TheCacheIsWrittenAsStringFilesAndPngsAndReadBackAtTheNextStartBeforeAnyAnswer) {
    startAndFetchPictures();
    EXPECT_TRUE(model().externalWrite()) << "the documents directory can be written here";
    EXPECT_TRUE(rt::io::Files::exists(cacheDir() / "support.tss"));
    EXPECT_EQ(savedList(), kAllKeys);
    const auto record = rt::io::StringFile::read(cacheDir() / "11" / "102" / "info.jsn");
    ASSERT_TRUE(record.ok());
    const auto entry = readGameInfoRecord(record.text);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, "Dino Dentist");
    EXPECT_EQ(entry->key, "1c9e3f5a7b2d4f6a8c0e2b4d6f8a0c32");
    EXPECT_TRUE(entry->icon_loaded);
    // The attempt count is saved with the entry; one successful download leaves it at 1.
    EXPECT_THAT(record.text, ::testing::HasSubstr("\"icon_load_try\":1"));
    // The name does not tell the format, so the type is judged from the bytes themselves.
    const auto png = rt::io::Files::readBytes(cacheDir() / "11" / "102" / "ico.ibm");
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(rt::pictures::sniffImageFormat(png.bytes), rt::pictures::ImageFormat::Png);

    restart();
    service.reset(); // the service is gone: the screen comes from the disk alone
    CrossBee::init(test::kGameKey);
    EXPECT_TRUE(CrossBee::moreGamesEnable);
    // Checked straight after init, before a frame has run, so the list must have been read from
    // disk during init itself.
    EXPECT_THAT(model().viewList(), ElementsAreArray(kAllKeys));
    CrossBee::showMoreGamesApp(stage());
    EXPECT_TRUE(model().view().visible());
    // The list is there at once but the picture comes later, so the test waits for the bitmap. The
    // extra frame then lets the row take it up and hide its spinner.
    settle([&] { return model().entry("11_101")->icon_bmp != nullptr; });
    runFrames(1);
    const auto& row = model().view().rows()[0];
    EXPECT_EQ(row.gl->title, "Bubble Bakery");
    ASSERT_TRUE(row.gl->icon_bmp) << "its picture is read from ico.ibm";
    EXPECT_FALSE(row.clip->getChildByName("loadingCircle")->visible());
}

TEST_F(MoreGamesAppTest, WhenTheDocumentsDirectoryCannotBeWrittenTheCacheGoesToPrivateStorage) {
    // A plain file at that path keeps the directory from being created. It must be planted before
    // the client starts and picks its cache place.
    rt::io::test::plantFile(dir / "documents", "a file where the directory would be");
    startAndFetchPictures();
    EXPECT_FALSE(model().externalWrite());
    EXPECT_TRUE(rt::io::Files::exists(dir / "private" / "crossbeemoreApps" /
                                      (std::string("list_") + test::kGameKey + ".jsn")));
}

TEST_F(MoreGamesAppTest, PicturesComeAgainOnlyForANewerDateOrAChangedBadge) {
    startAndFetchPictures();
    ASSERT_EQ(pictureFetches("dino_dentist.png"), 1u);
    // One edit for each case: a newer date and a changed badge each cause a second fetch, while an
    // older and an equal date leave the count at 1. The counts below include the fetch from the
    // first start.
    service->editCatalogue([](Catalogue& c) {
        c.setIconDate(102, "20240212110001"); // newer in its last digit
        c.setIconDate(103, "20231130075959"); // older
        c.setIconDate(106, "20240110100000"); // the same
        c.setFeatured(105, 1);
    });
    restart();
    startAndFetchPictures();
    EXPECT_EQ(pictureFetches("dino_dentist.png"), 2u);
    EXPECT_EQ(pictureFetches("puddle_jumper.png"), 1u);
    EXPECT_EQ(pictureFetches("garden_gnomes.png"), 1u);
    EXPECT_EQ(pictureFetches("teddy_tailor.png"), 2u);
    EXPECT_EQ(model().entry("11_102")->icon_last_update, "20240212110001");
    // Read from disk rather than from the model, to show that the changed badge was also saved.
    EXPECT_EQ(
        readGameInfoRecord(rt::io::StringFile::read(cacheDir() / "12" / "105" / "info.jsn").text)->featured,
        1);
}

TEST_F(MoreGamesAppTest, AFailedDownloadIsTriedAgainAfterLongerAndLongerWaits) {
    service->setMode(RouteGroup::Pictures, AnswerMode::Error);
    startClient();
    settleAll();
    // The banner fetches this same file, so its requests are taken as a baseline and subtracted
    // below. Otherwise they would pass for the model's attempts.
    const auto byTheBanner = pictureFetches("bubble_bakery.png"); // the prefetched campaign's tile
    // The first queued entry waits 30 frames, the second 45; after each failure attempts x 30.
    std::vector<int> attemptsOfFirst;
    // The sum is the three waits: attempts fall on frames 30, 60 (1 x 30 later) and 120 (2 x 30
    // later). Settling after every frame lets a failure arrive before the next frame is counted,
    // which keeps these numbers exact.
    for (int frame = 1; frame <= 30 + 30 + 60; ++frame) {
        runFrames(1);
        settleAll();
        attemptsOfFirst.push_back(int(pictureFetches("bubble_bakery.png") - byTheBanner));
    }
    // Index i holds the count after frame i + 1, so 28 and 29 are the frames just before and at
    // the first attempt. The later pairs straddle frames 60 and 120 in the same way.
    EXPECT_EQ(attemptsOfFirst[28], 0);
    EXPECT_EQ(attemptsOfFirst[29], 1) << "the first attempt after 30 frames";
    EXPECT_EQ(attemptsOfFirst[58], 1);
    EXPECT_EQ(attemptsOfFirst[59], 2) << "the second 30 frames later";
    EXPECT_EQ(attemptsOfFirst[118], 2);
    EXPECT_EQ(attemptsOfFirst[119], 3) << "the third 60 frames later";
    // Its attempts fall on frames 45 and 75; the third would come at 135, after the loop has
    // ended.
    EXPECT_EQ(pictureFetches("dino_dentist.png"), 2u) << "the second entry began 15 frames later";
    EXPECT_FALSE(model().entry("11_101")->icon_loaded);

    service->setMode(RouteGroup::Pictures, AnswerMode::Unsuccessful); // bytes that are no picture
    // The fourth attempt is due 3 x 30 = 90 frames after the third.
    ASSERT_TRUE(framesUntil([&] { return pictureFetches("bubble_bakery.png") == byTheBanner + 4; }));
    settleAll();
    runFrames(1);
    EXPECT_FALSE(model().entry("11_101")->icon_loaded) << "a download that is not a picture is not kept";
    service->setMode(RouteGroup::Pictures, AnswerMode::Normal);
    // The wait has grown to 4 x 30 = 120 frames by now, so the limit of 800 leaves ample room.
    ASSERT_TRUE(framesUntil([&] { return model().entry("11_101")->icon_loaded; }, 800));
}

// The planted file starts with a zero byte, so its prefix is built with an explicit length of 2; a
// plain literal would end at that zero. The second byte, 0x20, is 32, the number of characters in
// the key.
TEST_F(MoreGamesAppTest, AGameInstalledOnTheDeviceIsNeitherShownNorSaved) {
    // Dino Dentist wrote its key into the registry every game of the network reads.
    rt::io::test::plantFile(dir / "private" / "crossbeeinstalledList" / "installedGames.str",
                            std::string("\0\x20", 2) + "1c9e3f5a7b2d4f6a8c0e2b4d6f8a0c32");
    // The service goes on listing the installed game, so its absence below is the client's own
    // doing.
    service->setLeaveOutInstalled(false);
    startAndFetchPictures();
    auto expected = kAllKeys;
    std::erase(expected, "11_102");
    EXPECT_THAT(model().viewList(), ElementsAreArray(expected));
    EXPECT_EQ(savedList(), expected);
    EXPECT_TRUE(log.contains("[CrossBee]  [ALREADY INSTALLED]:Dino Dentist"));
    EXPECT_THAT(received("getAuth/index")[0].fields.at("installed_games"),
                ::testing::HasSubstr("1c9e3f5a7b2d4f6a8c0e2b4d6f8a0c32"));
}

TEST_F(MoreGamesAppTest, AListThatDiffersOnlyInTitlesOrStorePagesChangesNothing) {
    startAndFetchPictures();
    const auto before = rt::io::Files::readBytes(cacheDir() / "11" / "101" / "info.jsn");
    // The time is compared as well as the bytes, since rewriting identical content would leave the
    // bytes equal.
    const auto listBefore = std::filesystem::last_write_time(listFile());
    service->editCatalogue([](Catalogue& c) { c.setTitle(101, "Bubble Bakery Deluxe"); });
    restart();
    startAndFetchPictures();
    EXPECT_EQ(model().entry("11_101")->title, "Bubble Bakery") << "the cached entry stays";
    EXPECT_EQ(rt::io::Files::readBytes(cacheDir() / "11" / "101" / "info.jsn").bytes, before.bytes);
    EXPECT_EQ(std::filesystem::last_write_time(listFile()), listBefore) << "nothing was saved";
}

// The first start caches eleven games without 11_101. At the second, the screen keeps that cached
// order and appends 11_101, while the saved list follows the service: 11_101 first and 14_112
// gone. The next start would therefore show the service's order.
TEST_F(MoreGamesAppTest, ADroppedGameStaysUntilTheNextStartAndANewOneJoinsAtTheEnd) {
    service->editCatalogue([](Catalogue& c) { c.remove(101); });
    startAndFetchPictures();
    EXPECT_EQ(model().viewList().front(), "11_102");

    service->editCatalogue([](Catalogue& c) {
        c = Catalogue::standard(); // Bubble Bakery is back, first in the service's list
        c.remove(112);
    });
    restart();
    startAndFetchPictures();
    auto expected = std::vector<std::string>(kAllKeys.begin() + 1, kAllKeys.end());
    expected.push_back("11_101");
    EXPECT_THAT(model().viewList(), ElementsAreArray(expected))
        << "the new game is appended, the dropped one still shown";
    auto saved = kAllKeys;
    saved.pop_back();
    EXPECT_EQ(savedList(), saved) << "the list file saved at once no longer holds the dropped game";
}

// Of the five listed keys, one climbs out of the cache, 12_104 has unreadable JSON and the record
// of 11_102 carries other ids (99 and 1), so all three are dropped. 13_107 has a sound record and
// only a bad picture, so it stays and its picture is queued again.
TEST_F(MoreGamesAppTest, CachedFilesThatAreBrokenOrPointElsewhereAreSkipped) {
    startAndFetchPictures();
    (void)rt::io::StringFile::write(listFile(), "11_101,../../escape_1,12_104,11_102,13_107");
    (void)rt::io::StringFile::write(cacheDir() / "12" / "104" / "info.jsn", "{not json");
    (void)rt::io::StringFile::write(cacheDir() / "11" / "102" / "info.jsn",
                                    R"({"campaign_id": 99, "id_game": 1, "title": "Someone else"})");
    rt::io::test::plantFile(cacheDir() / "13" / "107" / "ico.ibm", "not a picture at all");
    restart();
    // With no service, an answer cannot put the skipped games back before the list is checked.
    service.reset();
    CrossBee::init(test::kGameKey);
    EXPECT_THAT(model().viewList(), ElementsAre("11_101", "13_107"));
    settle([&] { return model().waitingForPictures() > 0; });
    EXPECT_FALSE(model().entry("13_107")->icon_loaded) << "queued for download again";
    // Two steps up from the cache directory is the data directory itself, where the climbing key
    // would have landed.
    EXPECT_FALSE(rt::io::Files::exists(dir / "escape_1"));
}

} // namespace
} // namespace game::crosspromo
