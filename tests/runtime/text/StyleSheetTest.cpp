/*
 * Checks parsing and lookup in StyleSheet: CSS text goes in through parseCSS and styles come out
 * by name through getStyle. The result of parseCSS tells whether anything had to be skipped as
 * bad, not whether rules were stored, so the bad-input tests look at the result, the log and a
 * surviving rule together. Unknown properties do not count as bad.
 */
#include "runtime/text/StyleSheet.h"

#include "tests/runtime/text/LogCapture.h"

#include <gtest/gtest.h>
#include <ostream>

namespace rt {
namespace {

TEST(StyleSheet, ReadsEveryPropertyOfTheSubset) {
    StyleSheet sheet;
    ASSERT_TRUE(sheet.parseCSS(R"(
        /* the policy page */
        h1, H2 { font-family: "Comfortaa", sans-serif; font-size: 24px; font-weight: bold; }
        .note  { color: #2E2545; font-style: italic; text-decoration: underline; text-align: justify;
                 margin-left: 12px; margin-right: 6pt; text-indent: 4; leading: 3; letter-spacing: 1.5 }
        a      { color: #0c6; font-weight: 400; text-decoration: none; display: inline }
        li     { display: block; text-align: right }
    )"));
    // The list "h1, H2" gives two entries, and names are stored in lower case. They come back
    // sorted, with the dot of a class ahead of the letters.
    EXPECT_EQ(sheet.styleNames(), (std::vector<std::string>{".note", "a", "h1", "h2", "li"}));

    const auto h2 = sheet.getStyle("h2");
    ASSERT_TRUE(h2);
    // The whole family list is kept, with only the quotes removed.
    EXPECT_EQ(h2->format.font, "Comfortaa, sans-serif");
    EXPECT_EQ(h2->format.size, 24);
    EXPECT_EQ(h2->format.bold, true);

    // Lookup ignores case too, so .NOTE finds the rule written as .note.
    const auto note = sheet.getStyle(".NOTE");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->format.color, 0x2E2545u);
    EXPECT_EQ(note->format.italic, true);
    EXPECT_EQ(note->format.underline, true);
    EXPECT_EQ(note->format.align, TextAlign::Justify);
    EXPECT_EQ(note->format.leftMargin, 12);
    // The unit is dropped without conversion: 6pt gives 6, just as 12px gives 12.
    EXPECT_EQ(note->format.rightMargin, 6);
    EXPECT_EQ(note->format.indent, 4);
    EXPECT_EQ(note->format.leading, 3);
    EXPECT_EQ(note->format.letterSpacing, 1.5);
    // A property that no rule mentions stays unset, so it can be told apart from an explicit value
    // such as the inline of "a" below.
    EXPECT_FALSE(note->display);

    const auto a = sheet.getStyle("a");
    EXPECT_EQ(a->format.color, 0x00CC66u);
    // A numeric weight is accepted, and 400 counts as not bold.
    EXPECT_EQ(a->format.bold, false);
    EXPECT_EQ(a->format.underline, false);
    EXPECT_EQ(a->display, CssDisplay::Inline);
    EXPECT_EQ(sheet.getStyle("li")->display, CssDisplay::Block);
    EXPECT_FALSE(sheet.getStyle("p"));
}

TEST(StyleSheet, LaterRulesAddToEarlierOnes) {
    StyleSheet sheet;
    ASSERT_TRUE(sheet.parseCSS("p { color: red; font-size: 10 } p { font-size: 14 }"));
    const auto p = sheet.getStyle("p");
    // The second rule names only the size, so the red of the first must survive while 10 becomes
    // 14.
    EXPECT_EQ(p->format.color, 0xFF0000u);
    EXPECT_EQ(p->format.size, 14);
    sheet.setStyle("p", CssStyle{});
    EXPECT_FALSE(sheet.getStyle("p")->format.color) << "setStyle replaces";
}

TEST(StyleSheet, UnknownPropertiesAreIgnoredQuietly) {
    test::LogCapture log;
    StyleSheet sheet;
    EXPECT_TRUE(sheet.parseCSS("p { border: 1px solid; -webkit-thing: 3; color: blue }"));
    EXPECT_EQ(sheet.getStyle("p")->format.color, 0x0000FFu);
    // The result stays true and nothing is logged, unlike the bad values of known properties
    // below.
    EXPECT_TRUE(log.lines().empty());
}

struct BadCss {
    const char* name;
    const char* css;
    const char* logged;
    bool keepsGoodRule; ///< "b" stays readable after the bad part
    friend void PrintTo(const BadCss& c, std::ostream* os) { *os << c.name; }
};

class StyleSheetBadTest : public ::testing::TestWithParam<BadCss> {};

TEST_P(StyleSheetBadTest, SkipsTheBadPartLogsItAndKeepsTheRest) {
    test::LogCapture log;
    StyleSheet sheet;
    // False even when a good rule is kept: one skipped part is enough.
    EXPECT_FALSE(sheet.parseCSS(GetParam().css));
    EXPECT_TRUE(log.contains(GetParam().logged)) << GetParam().logged;
    EXPECT_EQ(sheet.getStyle("b").has_value(), GetParam().keepsGoodRule);
    if (GetParam().keepsGoodRule) {
        // Good rules in the cases must use lime or #00FF00, which are the same colour.
        EXPECT_EQ(sheet.getStyle("b")->format.color, 0x00FF00u);
    }
}

// The bad part stands before the good rule in some cases and after it in others. In "ul li, b"
// only the first selector is dropped, and b still gets the shared declarations.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleSheetBadTest,
    ::testing::Values(
        BadCss{"BadColour", "b { color: #00FF00 } i { color: #12 }", "skipped color with the value '#12'",
               true},
        BadCss{"BadSize", "i { font-size: big } b { color: lime }", "skipped font-size with the value 'big'",
               true},
        BadCss{"NoColon", "i { italic } b { color: lime }", "without ':'", true},
        BadCss{"DescendantSelector", "ul li, b { color: lime }", "skipped the selector 'ul li'", true},
        BadCss{"TagWithClass", "p.note { color: red } b { color: lime }", "skipped the selector 'p.note'",
               true},
        BadCss{"Unclosed", "b { color: lime } i { color: red", "no closing '}'", true},
        BadCss{"NoBraces", "b { color: lime } just words", "without '{'", true},
        BadCss{"StrayBrace", "} b { color: lime }", "stray '}'", true},
        BadCss{"EmptySelector", "{ color: red } b { color: lime }", "skipped the selector ''", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rt
