/*
 * Renders text fields into off-screen cairo images and checks the resulting pixels. A test sets up
 * a field, and Picture paints it once over white in its constructor, so a later change to the
 * field shows only in a new Picture. The tests then read single pixels, the box around the ink,
 * the ink count or the darkest colour. Where fonts decide the size, the expected values come from
 * the field's own measurements. The last test calls the painter on a context of its own and looks
 * at the cairo state it leaves behind.
 */
#include "runtime/text/TextFieldPainter.h"

#include "runtime/text/TextField.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace rt {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// A white picture with one field painted at its origin.
class Picture {
public:
    Picture(const TextField& field, int width = 320, int height = 120)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
        cairo_t* cr = cairo_create(m_surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // No transform is set on the context, so the field's box starts at pixel (0, 0) and field
        // coordinates can be compared with pixel coordinates directly.
        text::paintTextField(cr, field);
        cairo_destroy(cr);
        // Cairo requires a flush before the pixel memory is read directly, since drawing may still
        // be pending; at() relies on this.
        cairo_surface_flush(m_surface);
    }
    ~Picture() { cairo_surface_destroy(m_surface); }
    // The destructor destroys the surface, so a copy sharing the pointer would destroy it twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return cairo_image_surface_get_width(m_surface); }
    int height() const { return cairo_image_surface_get_height(m_surface); }
    Rgb at(int x, int y) const {
        // The stride is in bytes and may include padding, so the row is found by byte arithmetic
        // before the cast to 32-bit pixels.
        const auto* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        // RGB24 keeps each pixel in a native-endian 32-bit word with red in bits 16 to 23 and the
        // top byte unused: 0x00FFD23F gives 255, 210, 63.
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    }
    bool isInk(int x, int y, Rgb paper) const {
        const Rgb c = at(x, y);
        // The channel differences are summed, and up to 60 counts as paper, so faint antialiased
        // edges are ignored: grey 240 on white differs by 45 and is no ink, grey 230 differs by 75
        // and is.
        return std::abs(c.r - paper.r) + std::abs(c.g - paper.g) + std::abs(c.b - paper.b) > 60;
    }
    /// The box around every pixel that is not the paper colour, if any.
    std::optional<Rectangle> ink(Rgb paper = {255, 255, 255}) const {
        // The minimums start past the far edge and the maximums at -1, so the first ink pixel
        // replaces all four, and x1 stays negative only when there is no ink.
        int x0 = width(), y0 = height(), x1 = -1, y1 = -1;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if (!isInk(x, y, paper))
                    continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        if (x1 < 0)
            return std::nullopt;
        // Both ends are inclusive, hence the + 1: ink in columns 2 to 9 is 8 wide, and right()
        // then lies just past the last ink pixel.
        return Rectangle{double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
    }
    int inkCount(Rgb paper = {255, 255, 255}) const {
        int count = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                count += isInk(x, y, paper);
        return count;
    }
    /// The pixel that differs most from white.
    Rgb darkest() const {
        // Colours are ranked by channel sum. A blank picture gives back white, and edge pixels
        // blended with the paper lose to fully covered ones: solid red sums to 255, half-covered
        // red to about 510.
        Rgb best{255, 255, 255};
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                const Rgb c = at(x, y);
                if (c.r + c.g + c.b < best.r + best.g + best.b)
                    best = c;
            }
        }
        return best;
    }

private:
    cairo_surface_t* m_surface;
};

std::shared_ptr<TextField> field(std::string_view text, double width, double height, std::uint32_t color = 0,
                                 double size = 20) {
    auto f = std::make_shared<TextField>();
    TextFormat format;
    format.size = size;
    format.color = color;
    // The default format has to be set before the text, because new text takes the default of that
    // moment and existing text keeps its own.
    f->setDefaultTextFormat(format);
    f->setBoxSize(width, height);
    f->setText(text);
    return f;
}

TEST(TextFieldPainter, TextIsDrawnInItsColourInsideTheGutterAndClippedToTheBox) {
    const auto f = field("more games more games more games", 120, 40, 0xFF0000);
    ASSERT_GT(f->textWidth(), 200) << "the text is wider than the box";
    // The picture is 320 wide and the box only 120, so text that escaped the clip would show up as
    // ink to the right of the box.
    const Picture picture(*f);
    const auto ink = picture.ink();
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->x, 2) << "nothing in the left gutter";
    EXPECT_LE(ink->right(), 120) << "clipped at the box";
    EXPECT_LE(ink->bottom(), 40);
    const Rgb red = picture.darkest();
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 60);
    EXPECT_LT(red.b, 60);
}

TEST(TextFieldPainter, BackgroundAndBorderUseTheirColours) {
    auto f = field("", 100, 50);
    f->setBackground(true);
    f->setBackgroundColor(0xFFD23F);
    f->setBorder(true);
    f->setBorderColor(0x2E2545);
    const Picture picture(*f);
    // The box is 100 by 50 and the text empty, so x = 0 samples the left border, x = 50 plain
    // background, and x = 150 paper that the painter must leave white.
    const Rgb border = picture.at(0, 25), inside = picture.at(50, 25), outside = picture.at(150, 25);
    EXPECT_NEAR(border.r, 0x2E, 2);
    EXPECT_NEAR(border.b, 0x45, 2);
    EXPECT_NEAR(inside.r, 0xFF, 1);
    EXPECT_NEAR(inside.g, 0xD2, 1);
    EXPECT_NEAR(inside.b, 0x3F, 1);
    EXPECT_EQ(outside.g, 255);
    EXPECT_EQ(picture.at(99, 49).r, border.r) << "the border runs along the far edges too";
}

TEST(TextFieldPainter, ScrolledFieldShowsTheLaterLines) {
    auto f = field("red line\nblue line\n", 200, 10, 0xFF0000);
    TextFormat blue;
    blue.color = 0x0000FF;
    // "red line" and its break take characters 0 to 8, so "blue line" is the range 9 to 18, end
    // excluded. Only the colour is set in the format, so the size stays 20.
    f->setTextFormat(blue, 9, 18);
    // The final break opens an empty third line, so a third of the text height is one line; the 4
    // covers the gutters of 2 above and below.
    f->setBoxSize(200, f->textHeight() / 3 + 4); // one line high
    ASSERT_EQ(f->maxScrollV(), 3);
    {
        const Rgb top = Picture(*f).darkest();
        EXPECT_GT(top.r, 150);
        EXPECT_LT(top.b, 100);
    }
    f->setScrollV(2);
    const Rgb second = Picture(*f).darkest();
    EXPECT_GT(second.b, 150);
    EXPECT_LT(second.r, 100);
}

struct AlignCase {
    const char* name;
    TextAlign align;
    const char* text;
    // GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }
};

class TextFieldPainterAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextFieldPainterAlignTest, InkSitsWhereTheAlignmentSays) {
    // Alignment has to hold with and without word wrap, as the box is 300 wide either way; each
    // pass builds a fresh field.
    for (const bool wrap : {false, true}) {
        auto f = field(GetParam().text, 300, 40);
        f->setWordWrap(wrap);
        TextFormat a;
        a.align = GetParam().align;
        f->setTextFormat(a);
        const auto ink = Picture(*f).ink();
        ASSERT_TRUE(ink);
        SCOPED_TRACE(wrap ? "wrapped" : "not wrapped");
        switch (GetParam().align) {
        case TextAlign::Left:
            EXPECT_LT(ink->x, 8);
            break;
        case TextAlign::Center:
            EXPECT_NEAR(ink->centre().x, 150, 4);
            break;
        case TextAlign::Right:
            // The right gutter ends at 300 - 2 = 298; the range from 290 to 299 leaves room for
            // the space beside the last glyph and for a blended edge pixel.
            EXPECT_GT(ink->right(), 290);
            EXPECT_LE(ink->right(), 299);
            break;
        case TextAlign::Justify:
            break;
        }
    }
}

// The Hebrew case pairs right-to-left text with Left to show that the alignment means the physical
// side, not the start of the reading direction. The names become part of the test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, TextFieldPainterAlignTest,
                         ::testing::Values(AlignCase{"Left", TextAlign::Left, "Install"},
                                           AlignCase{"Center", TextAlign::Center, "Install"},
                                           AlignCase{"Right", TextAlign::Right, "Install"},
                                           AlignCase{"HebrewLeft", TextAlign::Left, "עוד משחקים"},
                                           AlignCase{"ArabicRight", TextAlign::Right, "المزيد من الألعاب"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFieldPainter, CjkThaiAndDevanagariDrawInk) {
    for (const char* sample : {"更多游戏", "より多くゲーム", "더 많은 게임", "เกมเพิ่มเติม", "और अधिक गेम्स"}) {
        const auto f = field(sample, 300, 40);
        const Picture picture(*f);
        EXPECT_GT(picture.inkCount(), 60) << sample;
        const auto ink = picture.ink();
        ASSERT_TRUE(ink) << sample;
        EXPECT_NEAR(ink->width, f->textWidth(), 6) << sample << ": the ink spans the measured width";
    }
}

TEST(TextFieldPainter, BulletedParagraphGetsABulletBeforeItsText) {
    auto plain = std::make_shared<TextField>();
    plain->setMultiline(true);
    plain->setBoxSize(200, 40);
    plain->setHtmlText("<font size='20'>item</font>");
    auto bulleted = std::make_shared<TextField>();
    bulleted->setMultiline(true);
    bulleted->setBoxSize(200, 40);
    bulleted->setHtmlText("<li><font size='20'>item</font></li>");
    const auto plainInk = Picture(*plain).ink(), bulletInk = Picture(*bulleted).ink();
    ASSERT_TRUE(plainInk && bulletInk);
    EXPECT_LT(bulletInk->x, 2 + 20 * 0.5) << "the bullet sits near the left edge";
    // Both fields hold the same word at the same size, so the difference between their right ends
    // is how far the bullet pushed the text.
    EXPECT_GT(bulletInk->right(), plainInk->right() + 15) << "the text moved right to make room";
}

TEST(TextFieldPainter, LeavesTheContextAsItWas) {
    const auto f = field("text", 100, 30, 0x00FF00);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 50, 50);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 5, 7);
    cairo_set_source_rgb(cr, 0.25, 0.5, 0.75);
    text::paintTextField(cr, *f);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double r = 0, g = 0, b = 0, a = 0;
    cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    EXPECT_EQ(m.x0, 5);
    EXPECT_EQ(m.y0, 7);
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(b, 0.75);
    // The surface is 50 wide and the field starts at x = 5, so a leftover clip to the field's box
    // would leave an extent of 45.
    EXPECT_EQ(x1 - x0, 50) << "no clip left behind";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace
} // namespace rt
