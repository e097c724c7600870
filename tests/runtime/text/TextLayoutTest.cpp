/*
 * Checks how text is shaped and broken into lines, mostly through widths, since a wrong glyph form
 * or a misplaced mark changes how much room the text takes. Fields are built by helpers, then the
 * tests read either the field's totals or the lines of its layout. Script coverage runs every
 * language sample in two fonts. The later tests follow paragraph settings, such as leading,
 * margins, indent and justification, down to single lines, and end with a text long enough to be
 * laid out in several blocks.
 */
#include "runtime/text/TextLayout.h"

#include "runtime/text/TextField.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>

namespace rt {
namespace {

struct Sample {
    const char* language;
    const char* text;
};

// One sample per language of the cross-promotion texts, with the letters each script is known for.
constexpr Sample kSamples[] = {
    {"English", "more games"},
    {"German", "mehr Spiele für Größere"},
    {"French", "plus de jeux, ça a été"},
    {"Spanish", "¿más juegos? año"},
    {"Portuguese", "mais jogos, ação"},
    {"Italian", "altri giochi, perché"},
    {"Dutch", "Meer spellen, één"},
    {"Swedish", "mer spel, åäö"},
    {"Danish", "flere spil, æøå"},
    {"Norwegian", "flere spill, blåbær"},
    {"Finnish", "lisää pelejä"},
    {"Polish", "więcej gier, zażółć gęślą jaźń"},
    {"Czech", "více her, příliš žluťoučký kůň"},
    {"Turkish", "daha fazla oyun, ığüşöç İ"},
    {"Russian", "больше игр, ёж"},
    {"Ukrainian", "більше ігор, ґїє"},
    {"Greek", "περισσότερα παιχνίδια"},
    {"Arabic", "المزيد من الألعاب "},
    {"Hebrew", "עוד משחקים"},
    {"Hindi", "और अधिक गेम्स"},
    {"Thai", "เกมเพิ่มเติม"},
    {"Indonesian", "lebih banyak permainan"},
    {"Malay", "baru memasang"},
    {"Vietnamese", "thêm trò chơi, Tiếng Việt"},
    {"Japanese", "より多くゲーム インストール"},
    {"Korean", "더 많은 게임 설치하다"},
    {"Chinese", "更多游戏 设置"},
};

std::shared_ptr<TextField> fieldWith(std::string_view text, const char* font = "_sans", double size = 20) {
    auto field = std::make_shared<TextField>();
    TextFormat format;
    format.font = font;
    format.size = size;
    field->setDefaultTextFormat(format);
    field->setText(text);
    return field;
}

// Each parameter pairs a font with a sample: 2 fonts and 27 languages make 54 tests.
class ScriptCoverageTest : public ::testing::TestWithParam<std::tuple<const char*, Sample>> {};

TEST_P(ScriptCoverageTest, EveryGlyphHasAFont) {
    const auto& [font, sample] = GetParam();
    const auto field = fieldWith(sample.text, font);
    // A font need not hold every script itself; what counts is that no character ends up without a
    // glyph.
    EXPECT_EQ(field->layout().unknownGlyphs(), 0) << sample.language << " in " << font;
    EXPECT_GT(field->textWidth(), 20.0);
    EXPECT_EQ(field->numLines(), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScriptCoverageTest,
                         ::testing::Combine(::testing::Values("_sans", "Comfortaa"),
                                            ::testing::ValuesIn(kSamples)),
                         [](const auto& info) {
                             // Gives names such as Sans_German and Comfortaa_German, so a failure
                             // shows both the font and the language.
                             const std::string font = std::get<0>(info.param);
                             return (font == "_sans" ? std::string("Sans") : font) + "_" +
                                    std::get<1>(info.param).language;
                         });

TEST(TextShaping, ArabicLettersJoin) {
    // Joined forms are narrower than the same letters standing alone.
    const double alone = fieldWith("ب")->textWidth();
    EXPECT_LT(fieldWith("ببب")->textWidth(), 3 * alone - 1);
}

TEST(TextShaping, ThaiVowelMarksSitOnTheirConsonant) {
    // A mark above the consonant must add no width of its own, so the pair measures the same as
    // the consonant alone.
    EXPECT_NEAR(fieldWith("กิ")->textWidth(), fieldWith("ก")->textWidth(), 0.5);
    EXPECT_NEAR(fieldWith("ก่")->textWidth(), fieldWith("ก")->textWidth(), 0.5);
}

TEST(TextShaping, DevanagariFormsConjuncts) {
    // The first part carries the sign that joins it to the next consonant. Shaped together, the
    // two merge into one form that is narrower than both measured separately.
    const double apart = fieldWith("क्")->textWidth() + fieldWith("ष")->textWidth();
    EXPECT_LT(fieldWith("क्ष")->textWidth(), apart - 1);
}

TEST(TextShaping, WrappedRightToLeftTextKeepsLogicalLineOrder) {
    const std::string text = "المزيد من الألعاب المزيد من الألعاب المزيد من الألعاب";
    const auto field = fieldWith(text);
    const double oneLine = field->textWidth();
    field->setWordWrap(true);
    // Half of the one-line width, plus 4 for the gutters, forces at least two lines.
    field->setBoxSize(oneLine / 2 + 4, 300);
    ASSERT_GE(field->numLines(), 2);
    std::string joined;
    for (int i = 0; i < field->numLines(); ++i)
        joined += field->getLineText(i);
    EXPECT_EQ(joined, text);
    // rfind with position 0 only matches at the start, so this tests for a prefix. Lines kept in
    // visual order would fail here.
    EXPECT_EQ(field->getLineText(0).rfind("المزيد", 0), 0u) << "the first line is where the text begins";
    EXPECT_LE(field->textWidth(), oneLine / 2 + 0.01);
}

TEST(TextShaping, MixedDirectionsMeasureTheirParts) {
    // The trailing space belongs to the measured width, so the two parts add up to the mixed line.
    const double latin = fieldWith("Install ")->textWidth();
    const double hebrew = fieldWith("עוד משחקים")->textWidth();
    EXPECT_NEAR(fieldWith("Install עוד משחקים")->textWidth(), latin + hebrew, 1.0);
}

TEST(TextLayout, LinesStackWithLeadingAndBlocksOfDifferentParagraphFormats) {
    auto field = fieldWith("one\ntwo\nthree");
    const double plain = field->textHeight();
    TextFormat leading;
    leading.leading = 6;
    field->setTextFormat(leading);
    // Three lines have two gaps, so a leading of 6 adds 12.
    EXPECT_NEAR(field->textHeight(), plain + 2 * 6, 0.01) << "leading goes between lines, not after the last";
    TextFormat margins;
    margins.leftMargin = 30;
    margins.rightMargin = 10;
    field->setTextFormat(margins, 4, 5); // the paragraph "two" only
    const auto& lines = field->layout().lines();
    ASSERT_EQ(lines.size(), 3u);
    // The margins give "two" a different paragraph format from its neighbours, but the line
    // distance must stay even across that change.
    EXPECT_NEAR(lines[1].top - lines[0].top, lines[2].top - lines[1].top, 0.01);
    EXPECT_EQ(lines[1].leftEdge, 30);
    EXPECT_EQ(lines[0].leftEdge, 0);
    // Margins count towards the text's width: the 40 is 30 on the left plus 10 on the right.
    EXPECT_NEAR(field->textWidth(), std::max(lines[1].width + 40, lines[2].width), 0.01);
}

/// A word-wrapped field `boxWidth` wide whose paragraphs start `indent` in.
std::shared_ptr<TextField> indentedField(std::string_view text, double boxWidth, double indent,
                                         double size = 20) {
    auto field = fieldWith(text, "_sans", size);
    field->setWordWrap(true);
    field->setBoxSize(boxWidth, 300);
    TextFormat format;
    format.indent = indent;
    // This has to come after the text is set, since it formats only the characters already there.
    field->setTextFormat(format);
    return field;
}

TEST(TextLayout, IndentMovesAndShortensTheFirstLineOfEachParagraph) {
    auto field = indentedField("wash the car and dry the car\nthen paint it", 150, 25);
    const auto& layout = field->layout();
    const auto& lines = layout.lines();
    ASSERT_GE(lines.size(), 3u);
    // lineLeft is given the box width but leaves out the gutter, so an indent of 25 reads as 25,
    // not 27.
    EXPECT_NEAR(layout.lineLeft(lines[0], 150), 25, 0.01);
    EXPECT_NEAR(layout.lineLeft(lines[1], 150), 0, 0.01);
    // The first line loses the indent from its room: 150 - 4 - 25 = 121.
    EXPECT_LE(lines[0].width, 146 - 25 + 0.01);
    EXPECT_NEAR(layout.lineLeft(lines.back(), 150), 25, 0.01) << "the second paragraph starts indented too";
}

TEST(TextLayout, JustifiedLinesFillTheWidthExceptTheLast) {
    auto field = fieldWith("wash the car and dry the car then paint it blue");
    field->setWordWrap(true);
    field->setBoxSize(150, 300);
    TextFormat justify;
    justify.align = TextAlign::Justify;
    field->setTextFormat(justify);
    const auto& lines = field->layout().lines();
    ASSERT_GE(lines.size(), 3u);
    // The last line is left out because justified text does not stretch it; it keeps its natural
    // width.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_NEAR(lines[i].width, 146, 0.5) << "line " << i;
    EXPECT_LT(lines.back().width, 140);
}

TEST(TextLayout, LongTextIsLaidOutInBlocksThatReadAsItsParagraphs) {
    // Paragraphs of one format fill blocks of kBlockBytes; one longer paragraph goes on in pieces,
    // whose lines all count as its later lines.
    std::string text;
    // Every 300th word ends a paragraph, at i = 299, 599 and so on up to 1799, which makes six
    // breaks.
    for (int i = 0; i < 2000; ++i)
        text += i % 300 == 299 ? "w\n" : "wash ";
    text += std::string(3 * text::TextLayout::kBlockBytes, 'x'); // no space for a clean cut
    auto field = indentedField(text, 300, 20, 12);
    const auto& layout = field->layout();
    const auto& lines = layout.lines();
    ASSERT_GT(lines.size(), 20u);
    std::size_t paragraphStarts = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // begin is a byte offset into the text. The test for the first line comes first, so the
        // index never drops below 0.
        const bool starts = i == 0 || field->text()[lines[i].begin - 1] == '\n';
        EXPECT_NEAR(layout.lineLeft(lines[i], 300), starts ? 20 : 0, 0.01) << "line " << i;
        paragraphStarts += starts;
        if (i + 1 < lines.size()) {
            EXPECT_EQ(lines[i].end, lines[i + 1].begin) << "the lines cover the text";
        }
    }
    // Integer division gives 6 breaks, and the paragraph after the last one makes 7. A higher
    // count would mean that a piece of the long paragraph was taken for a new one.
    EXPECT_EQ(paragraphStarts, 2000u / 300 + 1);
    // Together with the check that each line begins where the one before ended, this shows that no
    // byte is lost at a block boundary.
    EXPECT_EQ(lines.back().end, field->text().size());
}

} // namespace
} // namespace rt
