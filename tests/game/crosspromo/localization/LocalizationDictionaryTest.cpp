/*
 * Feeds small language files to the dictionary as raw bytes or text and checks what a lookup
 * returns. Bytes go through textOfFile, which removes the byte order mark and refuses broken
 * UTF-8; its text goes to parseAndFillDic, which fills the table that getTxt reads. A second file
 * given to reserveDictionary answers for keys whose own text is missing or empty. Log captures are
 * created just before the steps whose diagnostics count, so that lines from filling the tables do
 * not mix in.
 */
#include "game/crosspromo/localization/LocalizationDictionary.h"

#include "tests/runtime/io/LogCapture.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace game::crosspromo {
namespace {

using rt::io::test::LogCapture;

/// A dictionary whose file parsing and fallback the tests can drive.
class Dictionary : public LocalizationDictionary {
public:
    using LocalizationDictionary::parseAndFillDic;
    using LocalizationDictionary::reserveDictionary;
};

// Passes the bytes on unchanged, so a byte order mark or invalid UTF-8 reaches textOfFile as
// written. The view of a literal ends at its first zero byte.
LocDataFile fileOf(std::string_view bytes) {
    return {"test", {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}};
}

struct LineCase {
    const char* what;
    const char* file;
    const char* key;
    // nullopt means that the key has no entry at all, which differs from an entry with an empty
    // text.
    std::optional<std::string> text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class DictionaryLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(DictionaryLines, ReadsTheEntryAsWritten) {
    LogCapture log;
    Dictionary dictionary;
    dictionary.parseAndFillDic(GetParam().file);
    EXPECT_EQ(dictionary.getTxt(GetParam().key), GetParam().text) << GetParam().what;
}

// The length limit counts the CR: "a=b" plus CR is 4 characters and is dropped, "ab=c" plus CR is
// 5 and is kept. The accented case is 6 bytes but 4 characters, so it is dropped too. Names are
// built from the index because GoogleTest does not take spaces or punctuation in them; inserting a
// case renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    FileLines, DictionaryLines,
    ::testing::Values(
        LineCase{"a trailing space is text, the CR is not", "IDS_TR_NEW=baru \r\n", "IDS_TR_NEW", "baru "},
        LineCase{"backslashes become line breaks", "K1=more\\games\\\r\n", "K1", "more\ngames\n"},
        LineCase{"4 characters with the CR are ignored even with =", "a=b\r\n", "a", std::nullopt},
        LineCase{"5 characters with the CR are an entry", "ab=c\r\n", "ab", "c"},
        LineCase{"a slash starts a comment", "/K2=x\r\n", "/K2", std::nullopt},
        LineCase{"a space starts a comment", " K3=x\r\n", "K3", std::nullopt},
        LineCase{"a space starts a comment (key with the space)", " K3=x\r\n", " K3", std::nullopt},
        LineCase{"the text runs from the first =", "URL=a=b\r\n", "URL", "a=b"},
        LineCase{"a later line replaces an earlier one", "KEY=one\r\nKEY=two\r\n", "KEY", "two"},
        LineCase{"the CR goes, a last non-ASCII letter stays", "KEY=n\xC3\xA9\r\n", "KEY", "n\xC3\xA9"},
        LineCase{"short lines are counted by character, not byte", "\xC3\xA9=\xC3\xA9\r\n", "\xC3\xA9",
                 std::nullopt},
        LineCase{"the end line is a comment", "K=v\r\nKEY=val\r\n// end of document DO NOT", "KEY", "val"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(LocalizationDictionaryTest, ALineWithoutEqualsSignIsReportedWithItsNumberAndSkipped) {
    LogCapture log;
    Dictionary dictionary;
    dictionary.parseAndFillDic("// comment\r\nno sign here\r\nKEY=value\r\n");
    EXPECT_TRUE(log.has({"[!!!LOCALISATION ERROR!!!] sign '=' not exist in line:2"}));
    EXPECT_EQ(dictionary.getTxt("KEY"), "value") << "the rest of the file is read";
}

TEST(LocalizationDictionaryTest, TheByteOrderMarkIsSkippedSoTheFirstKeyHasItsPlainName) {
    // If the three mark bytes stayed, they would become part of the first key and the lookup by
    // its plain name would fail.
    const std::string text =
        LocalizationDictionary::textOfFile(fileOf("\xEF\xBB\xBFIDS_TR_MORE_GAMES=more games\r\nB=ccc\r\n"));
    Dictionary dictionary;
    dictionary.parseAndFillDic(text);
    EXPECT_EQ(dictionary.getTxt("IDS_TR_MORE_GAMES"), "more games");
}

TEST(LocalizationDictionaryTest, AFileThatIsNotUtf8IsReportedAndGivesNoText) {
    LogCapture log;
    // The byte 0xFF cannot occur in UTF-8. One such byte gives up the whole file, not just its
    // line.
    EXPECT_EQ(LocalizationDictionary::textOfFile(fileOf("K=\xFF\xFE\r\n")), "");
    EXPECT_TRUE(log.has({"[!!!LOCALISATION ERROR!!!] ", "not UTF-8"}));
}

TEST(LocalizationDictionaryTest, ParsingReplacesTheWholeTable) {
    Dictionary dictionary;
    dictionary.parseAndFillDic("OLD=text\r\n");
    dictionary.parseAndFillDic("NEW=text\r\n");
    LogCapture log;
    EXPECT_EQ(dictionary.getTxt("OLD"), std::nullopt);
    EXPECT_EQ(dictionary.getTxt("NEW"), "text");
}

TEST(LocalizationDictionaryTest, AMissingOrEmptyTextFallsBackWithADiagnosticLine) {
    Dictionary dictionary;
    dictionary.parseAndFillDic("EMPTY=\r\nOWN=own\r\n");
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow: the E of EMPTY would otherwise be read as part of \xBF.
    dictionary.reserveDictionary(fileOf("\xEF\xBB\xBF"
                                        "EMPTY=from fallback\r\nONLY=fallback only\r\nOWN=not used\r\n"));
    LogCapture log;
    EXPECT_EQ(dictionary.getTxt("OWN"), "own");
    EXPECT_TRUE(log.lines().empty());
    // EMPTY does have an entry of its own, but an empty text counts as absent, so it is reported
    // and the fallback answers.
    EXPECT_EQ(dictionary.getTxt("EMPTY"), "from fallback");
    EXPECT_TRUE(log.has({"[!!!LOCALISATION ERROR!!!] ::getTxt text is absent: EMPTY"}));
    EXPECT_EQ(dictionary.getTxt("ONLY"), "fallback only");

    // Without clearing, the lines for EMPTY and ONLY would be counted with the two expected for
    // NOWHERE.
    log.clear();
    EXPECT_EQ(dictionary.getTxt("NOWHERE"), std::nullopt);
    EXPECT_EQ(log.lines().size(), 2u) << "the dictionary and its fallback each report the key";
    EXPECT_TRUE(log.has({"::getTxt text is absent: NOWHERE"}));
}

} // namespace
} // namespace game::crosspromo
