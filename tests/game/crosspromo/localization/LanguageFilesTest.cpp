/*
 * Holds the language files built into the game against one table of expected texts and against the
 * text files in the assets directory. The table drives the tests in both directions: each row must
 * match its built-in bytes and its asset file, and the directory may hold no further text file.
 * The same rows are then read back through the dictionary and compared with the languages of a
 * freshly made localiser, where the order of the rows matters too.
 */
#include "game/crosspromo/localization/LocCROSSBEE.h"
#include "tests/runtime/io/LogCapture.h"
#include "tests/runtime/io/TestDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace game::crosspromo {
namespace {

struct Row {
    const LocDataFile* file;
    const char* name;
    const char* iconLabel;
    // Not unique, unlike the icon label: EN stands on two rows, and so does AR, for es_ar and for
    // ar.
    const char* shortCode;
    const char* moreGames;
    const char* newBadge;
    const char* install;
};

// The language table of the client, in row order, with the three texts of each file.
const std::vector<Row> kRows = {
    {&LocCROSSBEE::LocCROSSBEE_EN, "LocCROSSBEE_EN", "en_us", "EN", "more games", "New", "Install"},
    {&LocCROSSBEE::LocCROSSBEE_UK, "LocCROSSBEE_UK", "en_uk", "EN", "more games", "New", "Install"},
    {&LocCROSSBEE::LocCROSSBEE_RU, "LocCROSSBEE_RU", "ru", "RU", "больше игр", "нова", "устанавливать"},
    {&LocCROSSBEE::LocCROSSBEE_FR, "LocCROSSBEE_FR", "fr", "FR", "plus de jeux", "nouveau", "installer"},
    {&LocCROSSBEE::LocCROSSBEE_AR, "LocCROSSBEE_AR", "es_ar", "AR", "más juegos", "nuevo", "instalar"},
    {&LocCROSSBEE::LocCROSSBEE_MX, "LocCROSSBEE_MX", "es_mx", "MX", "más juegos", "nuevo", "instalar"},
    {&LocCROSSBEE::LocCROSSBEE_BR, "LocCROSSBEE_BR", "br", "BR", "mais jogos", "novo", "instalar"},
    {&LocCROSSBEE::LocCROSSBEE_PT, "LocCROSSBEE_PT", "pt", "PT", "mais jogos", "novo", "instalar"},
    {&LocCROSSBEE::LocCROSSBEE_NL, "LocCROSSBEE_NL", "nl", "NL", "Meer spellen", "nieuw", "installeren"},
    {&LocCROSSBEE::LocCROSSBEE_ZH, "LocCROSSBEE_ZH", "zh", "ZH", "更多游戏", "新", "设置"},
    {&LocCROSSBEE::LocCROSSBEE_DE, "LocCROSSBEE_DE", "de", "DE", "mehr Spiele", "Neuer", "installieren"},
    {&LocCROSSBEE::LocCROSSBEE_ES, "LocCROSSBEE_ES", "es", "ES", "más juegos", "nuevo", "instalar"},
    {&LocCROSSBEE::LocCROSSBEE_IT, "LocCROSSBEE_IT", "it", "IT", "altri giochi", "nuovo", "installare"},
    {&LocCROSSBEE::LocCROSSBEE_JA, "LocCROSSBEE_JA", "ja", "JA", "より多くゲーム", "新しい", "インストール"},
    {&LocCROSSBEE::LocCROSSBEE_PL, "LocCROSSBEE_PL", "pl", "PL", "więcej gier", "nowy", "zainstalować"},
    {&LocCROSSBEE::LocCROSSBEE_SV, "LocCROSSBEE_SV", "sv", "SV", "mer spel", "nytt", "Installera"},
    {&LocCROSSBEE::LocCROSSBEE_TR, "LocCROSSBEE_TR", "tr", "TR", "daha fazla oyun", "yeni", "kurmak"},
    {&LocCROSSBEE::LocCROSSBEE_KO, "LocCROSSBEE_KO", "ko", "KO", "더 많은 게임더 많은 게임", "새로",
     "설치하다"},
    {&LocCROSSBEE::LocCROSSBEE_ARA, "LocCROSSBEE_ARA", "ar", "AR", "المزيد من الألعاب ", "جديد", "التثبت"},
    {&LocCROSSBEE::LocCROSSBEE_MS, "LocCROSSBEE_MS", "ms", "MS", "lebih banyak permainan", "baru ",
     "memasang"},
    {&LocCROSSBEE::LocCROSSBEE_TH, "LocCROSSBEE_TH", "th", "TH", "เกมเพิ่มเติม", "ใหม่", "ติดตั้ง"},
    {&LocCROSSBEE::LocCROSSBEE_DA, "LocCROSSBEE_DA", "da", "DA", "flere spil", "Ny", "installere"},
    {&LocCROSSBEE::LocCROSSBEE_FI, "LocCROSSBEE_FI", "fi", "FI", "lisää pelejä", "Ny", "installere"},
    {&LocCROSSBEE::LocCROSSBEE_HU, "LocCROSSBEE_HU", "hu", "HU", "még több játék", "új", "telepítés"},
    {&LocCROSSBEE::LocCROSSBEE_NB, "LocCROSSBEE_NB", "nb", "NB", "flere spill", "Ny", "installere"},
    {&LocCROSSBEE::LocCROSSBEE_HI, "LocCROSSBEE_HI", "hi", "HI", "और अधिक गेम्स", "नया ", "इंस्टॉल करें"},
    {&LocCROSSBEE::LocCROSSBEE_CS, "LocCROSSBEE_CS", "cs", "CS", "více her", "nový", "Nainstalujte"},
};

std::string bytesOf(const LocDataFile& file) {
    // The size is passed along, so the copy does not depend on a zero byte at the end of the data.
    return {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()};
}

std::string expectedBytes(const Row& row) {
    // The first piece is made a std::string because two literals cannot be added with +. The byte
    // order mark comes before the first key, and the closing line has no CR LF after it.
    return std::string("\xEF\xBB\xBF") + "IDS_TR_MORE_GAMES=" + row.moreGames + "\r\n" +
           "IDS_TR_NEW=" + row.newBadge + "\r\n" + "IDS_TR_INSTALL=" + row.install + "\r\n" +
           "// end of document DO NOT REMOVE THAT LINE";
}

// Read while the tests run, so the assets directory has to be present on the machine that runs
// them.
const std::filesystem::path kLangDir = SUDSWORTH_CROSSPROMO_LANG_DIR;

// Makes the parser of the base class callable from a test, so that a file can be read without a
// whole localiser.
class Dictionary : public LocalizationDictionary {
public:
    using LocalizationDictionary::parseAndFillDic;
};

TEST(LanguageFilesTest, EveryFileHoldsTheThreeEntriesInOrderAndAnEndLineWithoutLineEnd) {
    // A new language needs its row in the table, its built-in file and its asset file, and the
    // number 27 has to be raised here and in the count of asset files below.
    ASSERT_EQ(kRows.size(), 27u);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.file->name, row.name);
        const std::string built = bytesOf(*row.file);
        // Comparing all bytes at once means that an editor which changes the line ends, drops the
        // byte order mark or trims a trailing space makes this fail.
        EXPECT_EQ(built, expectedBytes(row)) << "BOM, CR LF, entry order, exact texts, no final line end";
        EXPECT_EQ(rt::io::test::fileText(kLangDir / (std::string(row.name) + ".txt")), built)
            << "the game holds the file of the assets byte for byte";
    }
}

TEST(LanguageFilesTest, TheAssetsHoldNoLanguageFileThatTheGameLacks) {
    int files = 0;
    // Counting is enough, because the test before looks up each of the 27 files by name; a 28th
    // file is the case it would not notice. A missing directory makes the iterator throw.
    for (const auto& entry : std::filesystem::directory_iterator(kLangDir))
        files += entry.path().extension() == ".txt" ? 1 : 0;
    EXPECT_EQ(files, 27);
}

TEST(LanguageFilesTest, EachFileReadsBackToItsTextsWithTrailingSpacesKept) {
    rt::io::test::LogCapture quiet;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // A new dictionary for each row, so a key missing from one file cannot be answered by the
        // text of the language before.
        Dictionary dictionary;
        dictionary.parseAndFillDic(LocalizationDictionary::textOfFile(*row.file));
        EXPECT_EQ(dictionary.getTxt(LocCROSSBEE::IDS_TR_MORE_GAMES), row.moreGames);
        EXPECT_EQ(dictionary.getTxt(LocCROSSBEE::IDS_TR_NEW), row.newBadge);
        EXPECT_EQ(dictionary.getTxt(LocCROSSBEE::IDS_TR_INSTALL), row.install);
    }
    EXPECT_TRUE(quiet.lines().empty()) << "no file line is malformed";
}

TEST(LanguageFilesTest, TheLocaliserHasEveryRowWithItsOwnFileInTableOrder) {
    rt::io::test::LogCapture quiet;
    // Without stores no saved choice is involved; only the table of languages is of interest here.
    LocCROSSBEE loc(nullptr);
    // The loop below uses one index for both lists, so a difference in length has to stop the test
    // first.
    ASSERT_EQ(loc.languages().size(), kRows.size());
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        SCOPED_TRACE(kRows[i].name);
        const LocLanguage& language = loc.languages()[i];
        EXPECT_EQ(language.iconLabel, kRows[i].iconLabel);
        EXPECT_EQ(language.short_, kRows[i].shortCode);
        EXPECT_EQ(language.strFile, LocalizationDictionary::textOfFile(*kRows[i].file));
    }
}

} // namespace
} // namespace game::crosspromo
