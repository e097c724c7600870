/*
 * Checks how HTML becomes the text and formats of a TextField, going through the field's setters
 * and getters instead of calling the reader directly. One helper builds a field and hands it the
 * HTML; two others turn a piece of visible text into a character range whose format can be read.
 * The tests cover plain text and breaks, formats from tags and style sheets, writing the HTML back
 * out, and input that is broken or refused. Where messages matter, a log capture is created before
 * the HTML is read and searched afterwards.
 */
#include "runtime/text/HtmlReader.h"

#include "runtime/text/StyleSheet.h"
#include "runtime/text/TextField.h"
#include "tests/runtime/text/LogCapture.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace rt {
namespace {

// Multiline is turned on because a single-line field drops the breaks that most of the expected
// texts contain. Without a sheet the field keeps its defaults.
std::shared_ptr<TextField> htmlField(std::string_view html, std::shared_ptr<StyleSheet> sheet = nullptr,
                                     bool condense = false) {
    auto field = std::make_shared<TextField>();
    field->setMultiline(true);
    field->setCondenseWhite(condense);
    if (sheet)
        field->setStyleSheet(sheet);
    // Set last, so the HTML is read once with the multiline, condense and style sheet settings
    // already in place.
    field->setHtmlText(html);
    return field;
}

/// The character index of the first `part` in the field's text.
int at(const TextField& field, std::string_view part) {
    // find() counts bytes while the field's formats are indexed by character, so the offset has to
    // be converted. In "été ☺" the sign starts at byte 6 but is character 4.
    const auto byte = field.text().find(part);
    EXPECT_NE(byte, std::string::npos) << part;
    // A missing part has already failed the test, but the code runs on: npos becomes -1 as a
    // gssize, which makes g_utf8_strlen count up to the terminating NUL, giving the length of the
    // whole text.
    return static_cast<int>(g_utf8_strlen(field.text().data(), static_cast<gssize>(byte)));
}

// Reads the format over the half-open range from the first match to its end. Test strings must
// therefore not contain the searched word earlier than the place that is meant. The -1 length
// needs a NUL-terminated part, which the string literals passed here are.
TextFormat formatOf(const TextField& field, std::string_view part) {
    const int begin = at(field, part);
    return field.getTextFormat(begin, begin + static_cast<int>(g_utf8_strlen(part.data(), -1)));
}

// --- Text and breaks ---

struct TextCase {
    const char* name;
    const char* html;
    const char* text;
    bool condense = false;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name in its
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class HtmlTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(HtmlTextTest, GivesTheExpectedPlainText) {
    const auto field = htmlField(GetParam().html, nullptr, GetParam().condense);
    EXPECT_EQ(field->text(), GetParam().text);
}

// Breaks separate blocks and do not end them: two paragraphs give one "\n" and none after the
// last, while an empty paragraph between them adds a line of its own. When white space is kept,
// "\r\n" in the source counts as one break. When it is condensed, runs shrink to one space and
// vanish at the edges of blocks. The lambda turns each name into a test name suffix, so names must
// be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlTextTest,
    ::testing::Values(
        TextCase{"Paragraphs", "<p>one</p><p>two</p>", "one\ntwo"},
        TextCase{"EmptyParagraphBetween", "<p>one</p><p></p><p>two</p>", "one\n\ntwo"},
        TextCase{"LineBreaks", "one<br>two<br/>three", "one\ntwo\nthree"},
        TextCase{"TextAroundABlock", "a<div>b</div>c", "a\nb\nc"},
        TextCase{"ListItems", "<ul><li>wash</li><li>dry</li></ul>after", "wash\ndry\nafter"},
        TextCase{"Entities", "fish &amp; chips &lt;3 &quot;ok&quot; &eacute;t&eacute; &#x263A;",
                 "fish & chips <3 \"ok\" été ☺"},
        TextCase{"HeadScriptAndStyleAreSkipped",
                 "<html><head><title>T</title><style>p{}</style></head><body><script>var a = "
                 "'<b>';</script><p>Policy</p></body></html>",
                 "Policy"},
        TextCase{"UnknownTagsKeepTheirText", "<blink>still</blink> <custom a=1>here</custom>", "still here"},
        TextCase{"CommentsVanish", "a<!-- hidden -->b", "ab"},
        TextCase{"SourceLineEndsBreakWhenKept", "one\ntwo\r\nthree", "one\ntwo\nthree"},
        TextCase{"WhiteSpaceCondensed", "  <p>\n  one   two\n</p>\n\n<p> three </p>  ", "one two\nthree",
                 true},
        TextCase{"TableCellsSideBySide", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
                 "a b\nc", true},
        TextCase{"CenterTag", "<center>mid</center>", "mid"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlReader, SingleLineFieldRunsParagraphsTogether) {
    // Built by hand because htmlField would make the field multiline. With the default setting
    // neither the paragraph ends nor the <br> may leave a break.
    TextField field;
    field.setHtmlText("<p>one</p><p>two</p>three<br>four");
    EXPECT_EQ(field.text(), "onetwothreefour");
    EXPECT_EQ(field.numLines(), 1);
}

// --- Formats ---

TEST(HtmlReader, InlineTagsGiveTheirFormats) {
    const auto field = htmlField("<b>bold</b> <i>italic</i> <u>under</u> <strong>strong</strong> <em>em</em>"
                                 " <font face='Comfortaa' size='30' color='#FF9F43'>font</font>"
                                 " <font size='+4'>bigger</font> <font color='#abc'>short</font>");
    EXPECT_EQ(formatOf(*field, "bold").bold, true);
    EXPECT_EQ(formatOf(*field, "italic").italic, true);
    // Text after </b> must fall back to not bold, which shows that a format ends with its tag.
    EXPECT_EQ(formatOf(*field, "italic").bold, false);
    EXPECT_EQ(formatOf(*field, "under").underline, true);
    EXPECT_EQ(formatOf(*field, "strong").bold, true);
    EXPECT_EQ(formatOf(*field, "em").italic, true);
    const TextFormat font = formatOf(*field, "font");
    EXPECT_EQ(font.font, "Comfortaa");
    EXPECT_EQ(font.size, 30);
    EXPECT_EQ(font.color, 0xFF9F43u);
    EXPECT_EQ(formatOf(*field, "bigger").size, 16) << "+4 over the default 12";
    // Each digit of the three-digit form is doubled, so #abc becomes AA, BB, CC.
    EXPECT_EQ(formatOf(*field, "short").color, 0xAABBCCu);
}

TEST(HtmlReader, NestedTagsCombine) {
    // The text is "abc". Character 1 lies inside all three tags and must collect colour, bold and
    // italic; character 2 comes after </b> but before </font>, so it loses bold and keeps the
    // colour.
    const auto field = htmlField("<font color='#1DD3B0'><b>a<i>b</i></b>c</font>");
    EXPECT_EQ(formatOf(*field, "b").bold, true);
    EXPECT_EQ(formatOf(*field, "b").italic, true);
    EXPECT_EQ(formatOf(*field, "b").color, 0x1DD3B0u);
    EXPECT_EQ(formatOf(*field, "c").bold, false);
    EXPECT_EQ(formatOf(*field, "c").color, 0x1DD3B0u);
}

TEST(HtmlReader, LinksKeepTheirTargetAndAreUnderlined) {
    const auto field =
        htmlField("see <a href=\"https://example.org/p?a=1&amp;b=2\" target=\"_blank\">the page</a>.");
    const TextFormat link = formatOf(*field, "the page");
    // Entities are decoded inside attribute values as well as in text, so &amp; in the href
    // arrives as a plain & in the url.
    EXPECT_EQ(link.url, "https://example.org/p?a=1&b=2");
    EXPECT_EQ(link.target, "_blank");
    EXPECT_EQ(link.underline, true);
    // The link's url and underline must not leak into the text before it.
    EXPECT_EQ(formatOf(*field, "see").url, "");
    EXPECT_EQ(formatOf(*field, "see").underline, false);
}

TEST(HtmlReader, ParagraphAttributesAndTextFormat) {
    // "j" gets its alignment from its own <p> and its margin, indent and leading from the
    // <textformat> around it, so settings of nested blocks add up. The <li> stands outside a list
    // and must still get a bullet.
    const auto field = htmlField("<p align='right'>r</p><textformat leftmargin='12' indent='5' leading='3'>"
                                 "<p align='justify'>j</p></textformat><li>item</li>");
    EXPECT_EQ(formatOf(*field, "r").align, TextAlign::Right);
    const TextFormat j = formatOf(*field, "j");
    EXPECT_EQ(j.align, TextAlign::Justify);
    EXPECT_EQ(j.leftMargin, 12);
    EXPECT_EQ(j.indent, 5);
    EXPECT_EQ(j.leading, 3);
    EXPECT_EQ(formatOf(*field, "item").bullet, true);
    EXPECT_EQ(formatOf(*field, "r").bullet, false);
}

TEST(HtmlReader, StyleSheetRulesApplyByTagThenClassThenAttributes) {
    auto sheet = std::make_shared<StyleSheet>();
    // A failed parse stops the test here, since the checks below would only report missing styles.
    ASSERT_TRUE(sheet->parseCSS("h1 { font-size: 28px; color: #A77BF3; text-align: center }"
                                ".warn { color: #FF6B6B; font-style: italic }"
                                "span { letter-spacing: 2 }"
                                ".gone { display: none }"
                                "p { margin-left: 8px }"));
    const auto field =
        htmlField("<h1>Title</h1><p>Body <span class='warn'>careful</span>"
                  "<span class='gone'>secret</span> <font color='#000000' class='warn'>black</font>"
                  "</p>",
                  sheet);
    // The display: none rule removes "secret" from the text itself, not just from view, so
    // character indexes after it count as if the span were absent.
    EXPECT_EQ(field->text(), "Title\nBody careful black");
    const TextFormat title = formatOf(*field, "Title");
    EXPECT_EQ(title.size, 28);
    EXPECT_EQ(title.color, 0xA77BF3u);
    EXPECT_EQ(title.bold, true) << "headings are bold unless the sheet says otherwise";
    EXPECT_EQ(title.align, TextAlign::Center);
    // Three sources meet on this word: the margin of 8 comes from the enclosing <p>, the letter
    // spacing of 2 from the span rule, and the colour and italic from .warn.
    const TextFormat careful = formatOf(*field, "careful");
    EXPECT_EQ(careful.color, 0xFF6B6Bu);
    EXPECT_EQ(careful.italic, true);
    EXPECT_EQ(careful.letterSpacing, 2) << "tag rule and class rule both apply";
    EXPECT_EQ(careful.leftMargin, 8);
    // .warn alone would give 0xFF6B6B here. The color attribute replaces only the colour, so the
    // italic of the same class rule still holds on the next line.
    EXPECT_EQ(formatOf(*field, "black").color, 0x000000u) << "the tag's own attribute wins";
    EXPECT_EQ(formatOf(*field, "black").italic, true);
}

TEST(HtmlReader, PrivacyLinksAreBoldAndGreen) {
    auto sheet = std::make_shared<StyleSheet>();
    ASSERT_TRUE(sheet->parseCSS("a { font-weight: bold; color: #00C26F; }"));
    const auto field =
        htmlField("<p>Read <a href='https://example.org/privacy'>our policy</a> now.</p>", sheet);
    const TextFormat link = formatOf(*field, "our policy");
    EXPECT_EQ(link.bold, true);
    EXPECT_EQ(link.color, 0x00C26Fu);
    // The rule for the bare tag reaches only as far as </a>; the rest of the paragraph keeps its
    // own weight.
    EXPECT_EQ(formatOf(*field, "now").bold, false);
}

TEST(HtmlReader, ANewStyleSheetRereadsTheHtml) {
    const auto field = htmlField("<p class='x'>text</p>");
    EXPECT_EQ(field->getTextFormat().color, 0x000000u);
    auto sheet = std::make_shared<StyleSheet>();
    ASSERT_TRUE(sheet->parseCSS(".x { color: #FF8FC7 }"));
    // The HTML is not set again, so the field must go back to the source it was given: the class
    // name 'x' had no effect on the first reading and cannot be recovered from the plain text.
    field->setStyleSheet(sheet);
    EXPECT_EQ(field->getTextFormat().color, 0xFF8FC7u);
}

// --- Reading back ---

TEST(HtmlReader, NormalisedHtmlReadsBackToTheSameTextAndFormats) {
    auto sheet = std::make_shared<StyleSheet>();
    ASSERT_TRUE(sheet->parseCSS("a { font-weight: bold; color: #00C26F; } .note { font-size: 9 }"));
    // Gathers what is easily lost on the way out and back: an empty paragraph, list items, nested
    // margins, a class style, a fractional letter spacing, two spaces in a row and quotes inside
    // an href.
    const std::string source =
        "<h1>Privacy</h1><p align='center'>We <b>never</b> sell <i>your</i> data &amp; "
        "<a href='https://example.org/?q=\"x\"'>more</a>.</p><p></p><ul><li>one</li><li>two</li></ul>"
        "<textformat leftmargin='10' indent='4' leading='2'><p>margins <span class='note'>small</span></p>"
        "</textformat><p><font letterspacing='1.5' face='Comfortaa'>spaced  out</font></p>";
    const auto first = htmlField(source, sheet);
    const std::string normalised = first->htmlText();
    // The same sheet is used for both readings, so that any difference comes from the written HTML
    // and not from the rules.
    const auto second = htmlField(normalised, sheet);
    EXPECT_EQ(second->text(), first->text());
    // The written form must be a fixed point: reading it and writing it again changes nothing.
    EXPECT_EQ(second->htmlText(), normalised);
    for (int i = 0; i < first->length(); ++i)
        ASSERT_EQ(second->getTextFormat(i), first->getTextFormat(i)) << "character " << i;
    // The href holds raw double quotes, which could end the attribute early if they were written
    // out unescaped.
    EXPECT_NE(normalised.find("&quot;x&quot;"), std::string::npos) << "attribute values are escaped";
}

TEST(HtmlReader, PlainTextReadsBackEscaped) {
    TextField field;
    field.setMultiline(true);
    // This text never was HTML, so its <, & and quotes must be escaped to survive being read as
    // markup. The empty line checks that two breaks in a row are not merged.
    field.setText("1 < 2 & \"3\"\n\nend");
    const std::string html = field.htmlText();
    EXPECT_NE(html.find("1 &lt; 2 &amp; &quot;3&quot;"), std::string::npos) << html;
    TextField again;
    // Without this the second field would drop the breaks and the texts could not match.
    again.setMultiline(true);
    again.setHtmlText(html);
    EXPECT_EQ(again.text(), field.text());
}

// --- Broken input ---

struct BrokenCase {
    const char* name;
    std::string html;
    const char* text;
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class HtmlBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(HtmlBrokenTest, IsReadAsBrowsersReadIt) {
    test::LogCapture log;
    const auto field = htmlField(GetParam().html);
    EXPECT_EQ(field->text(), GetParam().text);
    // Broken markup has to be repaired, not refused; this message belongs to the fallback tested
    // in HtmlUnreadableTest.
    EXPECT_FALSE(log.contains("shown as plain text"));
}

// A < that starts no tag stays as text, but a tag or attribute cut off by the end of input is
// dropped, so "before <p" leaves "before ". &amp works without its semicolon, while &bogus; and
// &#xZZ; stay as they were written.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlBrokenTest,
    ::testing::Values(BrokenCase{"MisnestedTags", "<b>bold <i>both</b> italic</i>", "bold both italic"},
                      BrokenCase{"AngleSoup", "<<<>>> a < b > c", "<<<>>> a < b > c"},
                      BrokenCase{"StrayEndTags", "</b></font>x</li></div>", "x"},
                      // HTML parsers make an empty paragraph of a stray </p>.
                      BrokenCase{"StrayParagraphEnd", "</p>x", "\nx"},
                      BrokenCase{"UnclosedTag", "before <p", "before "},
                      BrokenCase{"UnclosedAttribute", "x <a href='y>z", "x "},
                      BrokenCase{"BadEntities", "&bogus; &amp &#xZZ;", "&bogus; & &#xZZ;"},
                      BrokenCase{"UnclosedComment", "a<!-- never closed", "a"},
                      BrokenCase{"UnclosedFormatting", "<b><b><b><i><i><u>x", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlReader, BadAttributeValuesAreLoggedAndIgnored) {
    test::LogCapture log;
    const auto field =
        htmlField("<font size='huge' color='zzz' letterspacing='x'>t</font><p align='up'>u</p>");
    // The bad attributes must cost neither the text nor the paragraph break; the size and colour
    // then fall back to the defaults of 12 and black.
    EXPECT_EQ(field->text(), "t\nu");
    EXPECT_EQ(field->getTextFormat(0).size, 12);
    EXPECT_EQ(field->getTextFormat(0).color, 0x000000u);
    EXPECT_TRUE(log.contains("ignored size='huge' on <font>"));
    EXPECT_TRUE(log.contains("ignored color='zzz' on <font>"));
    EXPECT_TRUE(log.contains("ignored letterspacing='x' on <font>"));
    EXPECT_TRUE(log.contains("ignored align='up' on <p>"));
}

TEST(HtmlReader, ALongBadValueIsQuotedShort) {
    test::LogCapture log;
    htmlField("<font color='" + std::string(100000, 'z') + "'>t</font>");
    // Makes sure something was logged, because the loop below would pass on an empty log.
    ASSERT_TRUE(log.contains("ignored color='zzz"));
    for (const auto& line : log.lines())
        EXPECT_LE(line.size(), 250u);
}

struct UnreadableCase {
    const char* name;
    // A std::string and not a const char*, because one case holds a NUL byte in the middle that
    // would cut a C string short.
    std::string html;
    const char* reason;
    friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class HtmlUnreadableTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(HtmlUnreadableTest, IsLoggedAndShownAsPlainText) {
    test::LogCapture log;
    const auto field = htmlField(GetParam().html);
    EXPECT_TRUE(log.contains(GetParam().reason)) << GetParam().reason;
    EXPECT_TRUE(log.contains("htmlText could not be read; shown as plain text"));
    // Relies on "<b>" being in the HTML, so a new case has to contain it too.
    EXPECT_NE(field->text().find("<b>"), std::string::npos) << "the markup itself is shown";
}

// Opens 10000 elements and closes none, far beyond the limit of 400 named in the expected message.
std::string deeplyNested() {
    std::string s;
    for (int i = 0; i < 5000; ++i)
        s += "<div><b>";
    return s + "x";
}

// The length of 10 keeps the bytes after the NUL, which the plain string constructor would drop.
// \xe9 is not valid UTF-8 when a < follows it. The long case exceeds the limit by the three bytes
// of its "<b>".
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlUnreadableTest,
    ::testing::Values(UnreadableCase{"NotUtf8", "<b>caf\xe9</b>", "not UTF-8"},
                      UnreadableCase{"NulByte", std::string("<b>a\0b</b>", 10), "not UTF-8"},
                      UnreadableCase{"TooDeep", deeplyNested(), "nest more than 400 deep"},
                      UnreadableCase{"TooLong", "<b>" + std::string(text::kMaxHtmlBytes, 'a'),
                                     "bytes is more than"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlReader, MarkupSoupKeepsTheFieldConsistent) {
    // Pieces of real and broken markup in random order (a fixed seed, so every run is the same).
    const std::vector<std::string> pieces{"<p>",
                                          "</p>",
                                          "<b>",
                                          "</b>",
                                          "<i>",
                                          "<font size='",
                                          "20'>",
                                          "</font>",
                                          "<font color=#FF0000>",
                                          "&amp;",
                                          "&lt;",
                                          "&",
                                          "<",
                                          ">",
                                          "é",
                                          "\xff",
                                          "<li>",
                                          "</li>",
                                          "<ul>",
                                          "<!--",
                                          "-->",
                                          "\n",
                                          " ",
                                          "  ",
                                          "<a href=x>",
                                          "</a>",
                                          "<table><tr><td>",
                                          "</td>",
                                          "<br/>",
                                          "abc",
                                          "مرحبا",
                                          "更多",
                                          "<textformat indent='3'>",
                                          "<span class='c'>",
                                          "</span>",
                                          "<script>",
                                          "</script>",
                                          "<h1>",
                                          "\r\n",
                                          "<p align=center>",
                                          "\t"};
    // The sheet has rules for the class and the heading found among the pieces, so styled text
    // takes part in the random rounds.
    auto sheet = std::make_shared<StyleSheet>();
    ASSERT_TRUE(sheet->parseCSS(".c { color: #FF8FC7; margin-left: 5 } h1 { font-size: 30 }"));
    test::LogCapture quiet;
    // The raw engine output is reduced with % below because the standard fixes the numbers of
    // mt19937 but not those of the distributions; every library thus builds the same markup.
    std::mt19937 random(20261223);
    for (int round = 0; round < 300; ++round) {
        std::string html;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            html += pieces[random() % pieces.size()];
        // Prints the generated HTML with a failure in this round, which is enough to rebuild the
        // case alone.
        SCOPED_TRACE(html);
        for (const bool condense : {false, true}) {
            const auto field = htmlField(html, sheet, condense);
            // Must hold even for rounds that picked the lone \xff piece, whose HTML is not valid
            // UTF-8.
            ASSERT_TRUE(
                g_utf8_validate(field->text().data(), static_cast<gssize>(field->text().size()), nullptr));
            int characters = 0;
            for (int line = 0; line < field->numLines(); ++line)
                characters += field->getLineLength(line);
            // The line lengths must add up to the field's length, so no character is lost or
            // counted twice between lines.
            ASSERT_EQ(characters, field->length());
            // Reading back gives the same content; condensing may first collapse white space that
            // came in as plain text (unreadable HTML), after that it is stable too.
            const auto again = htmlField(field->htmlText(), sheet, condense);
            // With condensing on, plain text holding "a  b" may come back as "a b" on the first
            // trip, so the texts are compared only when white space is kept.
            if (!condense) {
                ASSERT_EQ(again->text(), field->text());
            }
            // From the second trip on, both modes must be stable in the text and in the written
            // HTML.
            const auto third = htmlField(again->htmlText(), sheet, condense);
            ASSERT_EQ(third->text(), again->text());
            ASSERT_EQ(third->htmlText(), again->htmlText());
        }
    }
}

} // namespace
} // namespace rt
