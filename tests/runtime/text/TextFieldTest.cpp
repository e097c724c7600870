/*
 * Checks the text field without drawing it: measuring and line breaking, the box with its
 * autosizing and scaling, character formats, and scrolling. Most fields come from a helper that
 * sets a default format and then the text. The tests change one thing, such as the box, a format
 * range or the scroll position, and read the measures again, which must follow without a separate
 * update call. Font-dependent results are compared with each other or with a second field, not
 * with fixed pixel sizes. Bad input is expected to be repaired or clamped and reported in the log.
 */
#include "runtime/text/TextField.h"

#include "runtime/text/TextLayout.h"
#include "tests/runtime/text/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace rt {
namespace {

constexpr double kTolerance = 1e-6;

std::shared_ptr<TextField> fieldWith(std::string_view text, double size = 20) {
    auto field = std::make_shared<TextField>();
    TextFormat format;
    format.size = size;
    field->setDefaultTextFormat(format);
    field->setText(text);
    return field;
}

// --- Measuring ---

TEST(TextFieldMeasure, TextWidthGrowsWithEachAddedWordAndHeightStaysOneLine) {
    const std::vector<std::string> texts{"more", "more games", "more games for", "more games for you"};
    // Starting at 0 makes the first text prove that it has a width at all; a firstHeight of 0
    // means not yet taken, so the first text sets the height for the others.
    double previousWidth = 0, firstHeight = 0;
    for (const auto& text : texts) {
        const auto field = fieldWith(text);
        SCOPED_TRACE(text);
        EXPECT_GT(field->textWidth(), previousWidth);
        EXPECT_EQ(field->numLines(), 1);
        if (firstHeight == 0)
            firstHeight = field->textHeight();
        EXPECT_NEAR(field->textHeight(), firstHeight, kTolerance);
        previousWidth = field->textWidth();
    }
    EXPECT_GT(firstHeight, 20.0) << "a 20 px font is taller than 20 px with its ascent and descent";
}

TEST(TextFieldMeasure, EmptyFieldMeasuresNothingButHasOneLine) {
    TextField field;
    EXPECT_EQ(field.textWidth(), 0);
    EXPECT_EQ(field.textHeight(), 0);
    EXPECT_EQ(field.numLines(), 1);
    EXPECT_EQ(field.getLineText(0), "");
}

TEST(TextFieldMeasure, BiggerFontMeasuresBigger) {
    const auto small = fieldWith("Install", 12), big = fieldWith("Install", 24);
    // The size goes from 12 to 24, so both measures should double; 5 percent is allowed because
    // glyph metrics need not scale exactly.
    EXPECT_NEAR(big->textWidth() / small->textWidth(), 2.0, 0.05);
    EXPECT_NEAR(big->textHeight() / small->textHeight(), 2.0, 0.05);
}

TEST(TextFieldMeasure, ParagraphBreaksMakeLinesAndLineEndsAreNormalised) {
    // "\r\n" counts as one break and a lone "\r" as another. The last break opens a fourth, empty
    // line.
    const auto field = fieldWith("one\r\ntwo\rthree\n");
    EXPECT_EQ(field->text(), "one\ntwo\nthree\n");
    ASSERT_EQ(field->numLines(), 4);
    EXPECT_EQ(field->getLineText(0), "one\n");
    EXPECT_EQ(field->getLineText(2), "three\n");
    EXPECT_EQ(field->getLineText(3), "");
    // A line's length includes its break: "one\n" is 4 characters, so the second line starts at 4.
    EXPECT_EQ(field->getLineOffset(1), 4);
    EXPECT_EQ(field->getLineLength(1), 4);
    const auto single = fieldWith("one");
    // The empty last line takes up a full line of height, which is why the factor is 4 and not 3.
    EXPECT_NEAR(field->textHeight(), 4 * single->textHeight(), 0.01);
}

TEST(TextFieldMeasure, LineLengthsCountCharactersNotBytes) {
    const auto field = fieldWith("čeština\nより多くゲーム");
    // 7 letters and a break make 8, and 7 Japanese characters bring it to 15. The UTF-8 form is 31
    // bytes, so a byte count could not pass.
    EXPECT_EQ(field->length(), 15);
    EXPECT_EQ(field->getLineLength(0), 8);
    EXPECT_EQ(field->getLineLength(1), 7);
    EXPECT_EQ(field->getLineOffset(1), 8);
}

TEST(TextFieldMeasure, WrappedFieldBreaksAtWordsWithinTheGutter) {
    const std::string text = "lebih banyak permainan untuk anak anak yang suka mobil";
    const auto field = fieldWith(text);
    field->setWordWrap(true);
    field->setBoxSize(150, 300);
    ASSERT_GT(field->numLines(), 2);
    // Joining the lines shows that wrapping drops nothing: the space at each break stays at the
    // end of its line and is counted in its length.
    std::string joined;
    int characters = 0;
    double heights = 0;
    for (int i = 0; i < field->numLines(); ++i) {
        joined += field->getLineText(i);
        characters += field->getLineLength(i);
    }
    for (const auto& line : field->layout().lines())
        heights += line.height;
    EXPECT_EQ(joined, text);
    EXPECT_EQ(characters, field->length());
    // The gutters take 2 on each side, so lines may fill 146 of the 150.
    EXPECT_LE(field->textWidth(), 150 - 4 + kTolerance);
    EXPECT_NEAR(field->textHeight(), heights, 0.01);
    // Every break falls at a space, so no word is cut.
    for (int i = 0; i + 1 < field->numLines(); ++i)
        EXPECT_EQ(field->getLineText(i).back(), ' ') << "line " << i;
}

TEST(TextFieldMeasure, WrappingWidthIsTheBoxLessTheTwoGutters) {
    const auto probe = fieldWith("more games");
    // Rounding up adds less than 1, so the first box surely fits the text, and taking 2 away
    // surely makes it too narrow.
    const double needed = std::ceil(probe->textWidth());
    const auto field = fieldWith("more games");
    field->setWordWrap(true);
    field->setBoxSize(needed + 4, 100);
    EXPECT_EQ(field->numLines(), 1);
    field->setBoxSize(needed + 4 - 2, 100);
    EXPECT_EQ(field->numLines(), 2) << "the text no longer fits between the gutters";
}

TEST(TextFieldMeasure, LongWordInANarrowWrappedFieldIsCut) {
    const auto field = fieldWith("installieren");
    field->setWordWrap(true);
    field->setBoxSize(40, 200);
    EXPECT_GT(field->numLines(), 1);
    // With no space to break at, the word has to be split between letters to stay within 40 - 4 =
    // 36.
    EXPECT_LE(field->textWidth(), 36 + kTolerance);
}

TEST(TextFieldMeasure, MissingLineIsLoggedAndEmpty) {
    test::LogCapture log;
    const auto field = fieldWith("one line");
    EXPECT_EQ(field->getLineText(1), "");
    EXPECT_EQ(field->getLineLength(-1), 0);
    EXPECT_TRUE(log.contains("getLineText: no line 1"));
    EXPECT_TRUE(log.contains("getLineLength: no line -1"));
}

// --- The box, autosize and scale ---

struct AutoSizeCase {
    const char* name;
    TextFieldAutoSize mode;
    double scaleX;
    double expectedLeftFromRight; ///< 0 keeps the left edge, 0.5 the centre, 1 the right edge
    friend void PrintTo(const AutoSizeCase& c, std::ostream* os) { *os << c.name; }
};

class TextFieldAutoSizeTest : public ::testing::TestWithParam<AutoSizeCase> {};

TEST_P(TextFieldAutoSizeTest, BoxFitsTheTextPlusGuttersAndTheRightEdgeStays) {
    const AutoSizeCase& c = GetParam();
    TextField field;
    TextFormat format;
    format.size = 20;
    field.setDefaultTextFormat(format);
    field.setBoxSize(300, 50);
    field.setScaleX(c.scaleX);
    field.setPosition(100, 40);
    const double oldLeft = field.x(), oldWidth = field.width();
    // The anchor is the point that must not move, in the parent's coordinates, where the scale
    // counts. For CenterScaled the width is 300 * 2 = 600 and the anchor 100 + 600 * 0.5 = 400;
    // for RightScaled it is 100 + 150 = 250.
    const double anchor = oldLeft + oldWidth * c.expectedLeftFromRight;

    field.setAutoSize(c.mode);
    field.setText("mehr Spiele");

    EXPECT_NEAR(field.boxWidth(), field.textWidth() + 4, kTolerance);
    EXPECT_NEAR(field.boxHeight(), field.textHeight() + 4, kTolerance);
    EXPECT_NEAR(field.width(), field.boxWidth() * c.scaleX, kTolerance);
    EXPECT_NEAR(field.x() + field.width() * c.expectedLeftFromRight, anchor, 1e-6);
    // Only x moves to hold the anchor; a change in height leaves the top edge where it was.
    EXPECT_EQ(field.y(), 40);
    EXPECT_EQ(field.scaleX(), c.scaleX);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TextFieldAutoSizeTest,
    ::testing::Values(AutoSizeCase{"LeftKeepsX", TextFieldAutoSize::Left, 1, 0},
                      AutoSizeCase{"CenterKeepsCentre", TextFieldAutoSize::Center, 1, 0.5},
                      AutoSizeCase{"RightKeepsRightEdge", TextFieldAutoSize::Right, 1, 1},
                      AutoSizeCase{"CenterScaled", TextFieldAutoSize::Center, 2, 0.5},
                      AutoSizeCase{"RightScaled", TextFieldAutoSize::Right, 0.5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFieldBox, AutoSizeFollowsLaterChangesOfTextAndFormat) {
    auto field = fieldWith("Ny");
    field->setAutoSize(TextFieldAutoSize::Left);
    const double shortWidth = field->boxWidth();
    field->setText("installere");
    EXPECT_GT(field->boxWidth(), shortWidth);
    TextFormat bigger;
    bigger.size = 40;
    field->setTextFormat(bigger);
    // The box must follow a format change just as it follows a new text, with no new call to
    // setAutoSize.
    EXPECT_NEAR(field->boxHeight(), field->textHeight() + 4, kTolerance);
    EXPECT_GT(field->boxHeight(), 40.0);
}

TEST(TextFieldBox, AutoSizeOfAWrappedFieldKeepsWidthAndGrowsHeight) {
    auto field = fieldWith("flere spil til alle som kan lide biler og vand");
    field->setWordWrap(true);
    field->setBoxSize(120, 10);
    field->setPosition(30, 30);
    field->setAutoSize(TextFieldAutoSize::Center);
    // With word wrap the width decides where lines break, so autosize keeps it at 120 and x stays
    // at 30 even in Center mode; only the height changes, from 10 to what the lines need.
    EXPECT_EQ(field->boxWidth(), 120);
    EXPECT_EQ(field->x(), 30);
    EXPECT_GT(field->numLines(), 1);
    EXPECT_NEAR(field->boxHeight(), field->textHeight() + 4, kTolerance);
}

TEST(TextFieldBox, SettingWidthOrHeightChangesTheBoxAndNeverTheScale) {
    TextField field;
    field.setScaleX(2);
    field.setWidth(300);
    field.setHeight(15000);
    EXPECT_EQ(field.scaleX(), 2);
    EXPECT_EQ(field.scaleY(), 1);
    // The width set is the scaled one: 300 at scale 2 makes a box of 150. The vertical scale is 1,
    // so a height goes into the box unchanged.
    EXPECT_DOUBLE_EQ(field.boxWidth(), 150);
    EXPECT_DOUBLE_EQ(field.width(), 300);
    EXPECT_DOUBLE_EQ(field.height(), 15000);
    // The same through the named properties tweens and the art use.
    EXPECT_TRUE(field.setNumber("height", 600));
    EXPECT_EQ(field.scaleY(), 1);
    EXPECT_DOUBLE_EQ(field.boxHeight(), 600);
}

TEST(TextFieldBox, TheWholeBoxIsHitAndBoundsAreTheBox) {
    TextField field; // an empty field is still hit over its box, as in the art
    field.setBoxSize(80, 30);
    field.setPosition(10, 20);
    EXPECT_TRUE(field.hitTestContent({79, 29}));
    // The point is in the field's own coordinates. In the parent's, x = 81 would lie inside the
    // box, which spans 10 to 90 there.
    EXPECT_FALSE(field.hitTestContent({81, 10}));
    const Rectangle bounds = field.getBounds(nullptr);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(bounds, (Rectangle{10, 20, 80, 30}));
}

// --- Formats ---

TEST(TextFieldFormat, SetTextFormatAppliesToItsRangeOnly) {
    auto field = fieldWith("Hello world");
    TextFormat bold;
    bold.bold = true;
    bold.color = 0xFF6B6B;
    field->setTextFormat(bold, 0, 5);
    EXPECT_EQ(field->getTextFormat(0, 5).bold, true);
    EXPECT_EQ(field->getTextFormat(0, 5).color, 0xFF6B6Bu);
    // The end of a range is excluded, so character 5, the space, is not bold.
    EXPECT_EQ(field->getTextFormat(5, 11).bold, false);
    // A format read over a range holds only the values that all of its characters share; a mixed
    // one comes back unset.
    const TextFormat whole = field->getTextFormat();
    EXPECT_FALSE(whole.bold.has_value()) << "mixed over the whole text";
    EXPECT_FALSE(whole.color.has_value());
    EXPECT_EQ(whole.size, 20) << "the same everywhere";

    TextFormat underline;
    underline.underline = true;
    field->setTextFormat(underline, 6); // one character
    EXPECT_EQ(field->getTextFormat(6).underline, true);
    EXPECT_EQ(field->getTextFormat(7).underline, false);
    EXPECT_EQ(field->getTextFormat(6).bold, false) << "other fields of the range stay";
}

TEST(TextFieldFormat, FormatsChangeTheMeasure) {
    auto plain = fieldWith("Install");
    auto styled = fieldWith("Install");
    TextFormat f;
    f.bold = true;
    f.letterSpacing = 3;
    styled->setTextFormat(f);
    // Seven letters with 3 extra each add 21; the 1 taken off is slack.
    EXPECT_GT(styled->textWidth(), plain->textWidth() + 7 * 3 - 1);
    TextFormat bigTail;
    bigTail.size = 40;
    plain->setTextFormat(bigTail, 3, 7);
    // The tallest characters set the line's height, so four letters at size 40 make it as high as
    // a line entirely in that size.
    EXPECT_GT(plain->textHeight(), fieldWith("Install", 40)->textHeight() - 0.01);
}

TEST(TextFieldFormat, ParagraphFieldsCoverWholeParagraphs) {
    auto field = fieldWith("one\ntwo\nthree");
    TextFormat centre;
    centre.align = TextAlign::Center;
    centre.leftMargin = 10;
    // The range covers one letter of "two", yet alignment and margin apply to the whole paragraph,
    // characters 4 to 8 with its break. Both neighbours must stay left-aligned.
    field->setTextFormat(centre, 5, 6); // inside "two"
    EXPECT_EQ(field->getTextFormat(4, 8).align, TextAlign::Center);
    EXPECT_EQ(field->getTextFormat(4, 8).leftMargin, 10);
    EXPECT_EQ(field->getTextFormat(0, 3).align, TextAlign::Left);
    EXPECT_EQ(field->getTextFormat(8, 13).align, TextAlign::Left);
}

TEST(TextFieldFormat, RangesOutsideTheTextAreClampedAndLogged) {
    test::LogCapture log;
    auto field = fieldWith("abc");
    TextFormat bold;
    bold.bold = true;
    // The end is cut to the length 3 and the format still applied; the log quotes the range as it
    // was asked for.
    field->setTextFormat(bold, 1, 99);
    EXPECT_TRUE(log.contains("setTextFormat: range 1..99 is outside 0..3"));
    EXPECT_EQ(field->getTextFormat(1, 3).bold, true);
    EXPECT_EQ(field->getTextFormat(0).bold, false);
}

TEST(TextFieldFormat, SettingTextGivesEverythingTheDefaultFormatAgain) {
    auto field = fieldWith("gold");
    TextFormat red;
    red.color = 0xFF0000;
    field->setTextFormat(red);
    field->setText("gold");
    EXPECT_EQ(field->getTextFormat().color, 0x000000u);
}

TEST(TextFieldFormat, DefaultFormatMergesAndAppliesToNewTextOnly) {
    TextField field;
    TextFormat face;
    face.font = "Comfortaa";
    face.size = 20;
    field.setDefaultTextFormat(face);
    field.setText("before");
    TextFormat size;
    // Only the size is set here, so merging it must leave the earlier font in place.
    size.size = 35;
    field.setDefaultTextFormat(size);
    EXPECT_EQ(field.defaultTextFormat().font, "Comfortaa") << "font unchanged";
    EXPECT_EQ(field.defaultTextFormat().size, 35);
    EXPECT_EQ(field.getTextFormat().size, 20) << "text already there keeps its size";
    field.appendText(" after");
    // "before" takes characters 0 to 5 and the space 6, so 7 is the first letter appended under
    // the new default.
    EXPECT_EQ(field.getTextFormat(7).size, 35);
    EXPECT_EQ(field.text(), "before after");
}

TEST(TextFieldFormat, BadTextIsRepairedAndLogged) {
    test::LogCapture log;
    TextField field;
    // The length 8 also takes in the literal's closing NUL. Each invalid byte, \xff and \xfe,
    // becomes one replacement character, EF BF BD, while the control characters and NULs are
    // dropped.
    field.setText(std::string("ok\xff\xfe!\x01\x07", 8) + std::string(1, '\0') + "end");
    EXPECT_TRUE(log.contains("not valid UTF-8"));
    EXPECT_EQ(field.text(), "ok\xEF\xBF\xBD\xEF\xBF\xBD!end");
}

// --- Scrolling ---

TEST(TextFieldScroll, ScrollBoundsFollowTheBoxAndTheText) {
    auto field = fieldWith("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    const double lineHeight = field->textHeight() / 10;
    // Three lines plus the gutters; the extra 0.5 keeps rounding from pushing the third line out
    // of view.
    field->setBoxSize(100, 3 * lineHeight + 4 + 0.5);
    EXPECT_EQ(field->scrollV(), 1);
    EXPECT_EQ(field->bottomScrollV(), 3);
    // Scroll positions count from 1, so the last one that still fills the box is 10 - 3 + 1 = 8.
    EXPECT_EQ(field->maxScrollV(), 8);

    int scrolls = 0;
    field->addEventListener(TextField::SCROLL, [&](Event&) { ++scrolls; });
    // 100 is cut to 8, which leaves 7 lines above the view, and it counts as one change.
    field->setScrollV(100);
    EXPECT_EQ(field->scrollV(), 8);
    EXPECT_EQ(field->bottomScrollV(), 10);
    EXPECT_NEAR(field->scrollTop(), 7 * lineHeight, 0.01);
    field->setScrollV(8);
    EXPECT_EQ(scrolls, 1) << "no event without a change";

    field->setText("1\n2\n3\n4\n5");
    // Five lines give a maximum of 5 - 3 + 1 = 3, so the position falls from 8 to 3 and sends an
    // event, though nobody scrolled. The taller box below does the same from 3 to 1.
    EXPECT_EQ(field->scrollV(), 3) << "a shorter text pulls the view back";
    EXPECT_EQ(scrolls, 2);
    field->setBoxSize(100, 1000);
    EXPECT_EQ(field->maxScrollV(), 1);
    EXPECT_EQ(field->scrollV(), 1);
    EXPECT_EQ(scrolls, 3);
}

} // namespace
} // namespace rt
