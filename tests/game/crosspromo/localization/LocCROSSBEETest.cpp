/*
 * Checks how the localiser picks its language and how the game's own texts reach a text field. The
 * choice is made while the localiser is built: a stored code comes first, then the device
 * language, then row 1, and the code of the chosen row is stored again. The stores and the device
 * language therefore have to be set before the localiser is made, or the choice has to be run
 * again by hand. Later tests write into fake fields to check missing keys, capitals and the refit
 * after a change of language.
 */
#include "game/crosspromo/localization/LocCROSSBEE.h"

#include "tests/game/crosspromo/localization/FakeTextField.h"
#include "tests/game/crosspromo/localization/LocTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace game::crosspromo {
namespace {

using test::FakeTextField;

class LocCROSSBEETest : public test::LocFixture {};

struct ChoiceCase {
    const char* what;
    // An empty optional means that nothing is stored, which is what lets the device language
    // decide.
    std::optional<std::string> stored;
    const char* device;
    const char* iconLabel;
};

// GoogleTest finds this by argument type, so a failure prints the description of the case instead
// of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.what;
}

class LanguageChoice : public LocCROSSBEETest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoice, ChoosesTheRowAndKeepsItsCode) {
    if (GetParam().stored)
        storeChoice(*GetParam().stored);
    deviceLanguage(GetParam().device);
    LocCROSSBEE loc(stores);
    ASSERT_NE(loc.langNow(), nullptr);
    EXPECT_EQ(loc.langNow()->iconLabel, GetParam().iconLabel) << GetParam().what;
    // The stored code is that of the row found, not the one looked for: a stored "ZZ" leads to row
    // 1 and is replaced by "EN".
    EXPECT_EQ(storedChoice(), loc.langNow()->short_) << "the choice is kept under \"loc\"";
}

// The region is cut off before the search, so "pt_BR" looks for PT and never reaches the row with
// the code BR. Where two rows share a code the later one wins: "en" gives en_uk although en_us
// comes first, and "ar" gives the Arabic row although es_ar comes first. The fallback is the first
// row, so "xx" gives en_us.
INSTANTIATE_TEST_SUITE_P(
    Codes, LanguageChoice,
    ::testing::Values(
        ChoiceCase{"pt with a region is Portugal's row, not Brazil's", std::nullopt, "pt_BR", "pt"},
        ChoiceCase{"pt with a dash and region", std::nullopt, "pt-PT", "pt"},
        ChoiceCase{"en is the later English row", std::nullopt, "en", "en_uk"},
        ChoiceCase{"en with a region", std::nullopt, "en_US", "en_uk"},
        ChoiceCase{"ar is Arabic, not Argentine Spanish", std::nullopt, "ar", "ar"},
        ChoiceCase{"small letters are compared as capitals", std::nullopt, "sv", "sv"},
        ChoiceCase{"a code that matches no row gives row 1", std::nullopt, "xx", "en_us"},
        ChoiceCase{"no device language gives row 1", std::nullopt, "", "en_us"},
        ChoiceCase{"the stored choice wins over the device", std::string("DE"), "fr", "de"},
        ChoiceCase{"a stored code matching no row gives row 1", std::string("ZZ"), "fr", "en_us"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(LocCROSSBEETest, OnceChosenADifferentDeviceLanguageNoLongerChangesIt) {
    // The first localiser stores FR as it is built, and that code outranks the device language set
    // afterwards.
    deviceLanguage("fr");
    { LocCROSSBEE first(stores); }
    deviceLanguage("de");
    // A new process: the stores are read from disk again.
    LocCROSSBEE later(std::make_shared<rt::io::StoreRegistry>(places));
    EXPECT_EQ(later.langNow()->iconLabel, "fr");
}

TEST_F(LocCROSSBEETest, TextsEndingInASpaceKeepIt) {
    struct Case {
        const char* device;
        const char* key;
        const char* text;
    };
    for (const Case& c : {Case{"ms", LocCROSSBEE::IDS_TR_NEW, "baru "},
                          Case{"hi", LocCROSSBEE::IDS_TR_NEW, "\xE0\xA4\xA8\xE0\xA4\xAF\xE0\xA4\xBE "},
                          Case{"ar", LocCROSSBEE::IDS_TR_MORE_GAMES,
                               "\xD8\xA7\xD9\x84\xD9\x85\xD8\xB2\xD9\x8A\xD8\xAF \xD9\x85\xD9\x86 "
                               "\xD8\xA7\xD9\x84\xD8\xA3\xD9\x84\xD8\xB9\xD8\xA7\xD8\xA8 "}}) {
        test::LocFixture::deviceLanguage(c.device);
        // Made without stores, so no pass of the loop can find the choice of the pass before and
        // the device language decides each time.
        LocCROSSBEE loc(nullptr);
        EXPECT_EQ(loc.getTxt(c.key), c.text) << c.device;
    }
}

TEST_F(LocCROSSBEETest, AMissingKeyShowsInCapitalsWithTheCaseUpMode) {
    LocCROSSBEE loc(stores);
    auto tf = std::make_shared<FakeTextField>(0, 1000, 100, 12);
    // Building the localiser writes a log line of its own, which is removed before the one
    // expected below.
    log.clear();
    // The case mode is applied after the lookup, to the marked text as a whole. The log line keeps
    // the key as it was passed.
    loc.locText(tf, "ids_tr_missing", 1, LocRemember::Yes, LocCROSSBEE::CASE_UP);
    EXPECT_EQ(tf->text(), "!!!IDS_TR_MISSING!!!");
    EXPECT_TRUE(log.has({"[!!!LOCALISATION ERROR!!!] ::getTxt text is absent: ids_tr_missing"}));
}

TEST_F(LocCROSSBEETest, MoreGamesLabelsAreWrittenInTheChosenLanguage) {
    deviceLanguage("de");
    LocCROSSBEE loc(stores);
    auto header = std::make_shared<FakeTextField>(0, 1000, 100, 12);
    // LocRemember::Yes records the field with its key and case mode, which is what the refit in
    // Russian below works from.
    loc.locText(header, LocCROSSBEE::IDS_TR_MORE_GAMES, 1, LocRemember::Yes, LocCROSSBEE::CASE_UP);
    EXPECT_EQ(header->text(), "MEHR SPIELE");

    storeChoice("RU");
    // Storing a code changes nothing by itself; this call reads it, switches the language and
    // refits the recorded fields.
    loc.loadCookiesOrUseOSlangOrSetDefault();
    EXPECT_EQ(header->text(), "\xD0\x91\xD0\x9E\xD0\x9B\xD0\xAC\xD0\xA8\xD0\x95 \xD0\x98\xD0\x93\xD0\xA0")
        << "refitted in the new language, still in capitals";
}

TEST_F(LocCROSSBEETest, TheInstanceIsMadeOnceAndWritesItsVersionLine) {
    LocCROSSBEE& first = LocCROSSBEE::INS();
    EXPECT_EQ(&first, &LocCROSSBEE::instance());
    // Making the shared instance may have written the same version line, so the log is emptied to
    // be sure that the line found comes from the second object.
    log.clear();
    LocCROSSBEE other(stores);
    EXPECT_NE(&other, &first);
    EXPECT_TRUE(log.has({"[LocalizationCrossbee v1.73]"}));
}

} // namespace
} // namespace game::crosspromo
