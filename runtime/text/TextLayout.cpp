/*
 * Turns styled text into Pango layouts and a flat list of positioned lines, then draws the lines
 * that a band touches. The constructor groups neighbouring paragraphs with equal paragraph
 * formats, addParagraphs cuts a paragraph too long for one block, and addBlock builds a layout and
 * appends its lines. A running `top` goes by reference through these calls, so blocks must be
 * added in text order. The lines point into layouts owned by the blocks, so neither list can be
 * changed alone. Horizontal alignment is left to lineLeft, which uses the box width given at
 * drawing time.
 */
#include "runtime/text/TextLayout.h"

#include "runtime/text/FontContext.h"

#include <algorithm>
#include <cmath>
#include <pango/pangocairo.h>

namespace rt::text {

namespace {

// A missing, NaN or infinite value gives 0 rather than the nearer limit: with limits -100 and 100,
// 250 becomes 100 but infinity becomes 0.
double clamped(std::optional<double> value, double low, double high) {
    const double v = value.value_or(0);
    return std::isfinite(v) ? std::clamp(v, low, high) : 0;
}

int pangoUnits(double pixels) {
    return static_cast<int>(std::lround(pixels * PANGO_SCALE));
}

double pixels(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

// Multiplying by 257 stretches 8 bits over Pango's 16 and keeps both ends exact: 0xFF becomes
// 65535 and 0x80 becomes 32896.
guint16 channel(std::uint32_t rgb, int shift) {
    return static_cast<guint16>(((rgb >> shift) & 0xFF) * 257);
}

// The list takes ownership of the attribute, so callers must not free it. The range is in bytes of
// the layout's own text, with `end` excluded.
void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

void addCharacterAttributes(PangoAttrList* list, const TextFormat& f, std::size_t start, std::size_t end) {
    PangoFontDescription* description = FontContext::describe(f);
    insert(list, pango_attr_font_desc_new(description), start, end);
    // The attribute holds its own copy of the description, so this one has to be freed here.
    pango_font_description_free(description);
    const std::uint32_t rgb = f.color.value_or(0);
    insert(list, pango_attr_foreground_new(channel(rgb, 16), channel(rgb, 8), channel(rgb, 0)), start, end);
    if (f.underline.value_or(false))
        insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    const double spacing = clamped(f.letterSpacing, -100, 100);
    if (spacing != 0)
        insert(list, pango_attr_letter_spacing_new(pangoUnits(spacing)), start, end);
}

/// Words up to this many bytes that do not fit a line are broken between characters.
constexpr std::size_t kLongestBrokenWord = 1000;

/// The most bytes in [begin, end) without a space or a line break.
std::size_t longestWord(const std::string& text, std::size_t begin, std::size_t end) {
    // Tabs reset the count as well; "ab cde" gives 3. The count is in bytes, so a two-byte UTF-8
    // letter adds 2.
    std::size_t longest = 0, current = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        current = c == ' ' || c == '\t' || c == '\n' ? 0 : current + 1;
        longest = std::max(longest, current);
    }
    return longest;
}

} // namespace

void TextLayout::GObjectUnref::operator()(void* object) const {
    g_object_unref(object);
}

TextLayout::TextLayout(const StyledText& text, double boxWidth, WrapMode wrap) {
    const auto paragraphs = text.paragraphs();
    double top = 0;
    std::size_t first = 0;
    // The loop goes one step past the last paragraph so that the final group is closed too. With
    // no paragraphs it does not run.
    for (std::size_t i = 1; i <= paragraphs.size(); ++i) {
        const bool endOfGroup =
            i == paragraphs.size() || !(text.formatAtByte(paragraphs[i].begin).paragraphPart() ==
                                        text.formatAtByte(paragraphs[first].begin).paragraphPart());
        if (!endOfGroup)
            continue;
        // Paragraphs of a group go together into blocks of at most kBlockBytes.
        std::size_t from = first;
        for (std::size_t j = first + 1; j <= i; ++j) {
            // Block size is measured from the first byte of `from` to the end of paragraph j. With
            // paragraphs at 0-5000, 5001-8001 and 8002-9002, the third would make 9002 bytes, more
            // than 8192, so the first two form a block and the third starts the next.
            if (j == i || paragraphs[j].end - paragraphs[from].begin > kBlockBytes) {
                addParagraphs(text, paragraphs[from].begin, paragraphs[j - 1].end, boxWidth, wrap, top);
                from = j;
            }
        }
        first = i;
    }
    // Taking each end from the next line's begin leaves no gaps: a '\n', which Pango keeps out of
    // its lines, falls to the line before it.
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        m_lines[i].end = i + 1 < m_lines.size() ? m_lines[i + 1].begin : text.text().size();
    // Lines laid out for an empty text stay in m_lines with their height; only the two sizes
    // remain 0.
    if (text.empty())
        return;
    for (const auto& line : m_lines)
        m_textWidth = std::max(m_textWidth, line.leftEdge + line.indent + line.width + line.rightEdge);
    if (!m_lines.empty())
        m_textHeight = m_lines.back().top + m_lines.back().height;
}

TextLayout::~TextLayout() = default;

void TextLayout::addParagraphs(const StyledText& text, std::size_t begin, std::size_t end, double boxWidth,
                               WrapMode wrap, double& top) {
    const std::string& all = text.text();
    bool continued = false;
    // Only a stretch without a line break is cut here. When no '\n' follows at all, find returns
    // npos, which also passes the test.
    while (end - begin > kBlockBytes && all.find('\n', begin) >= end) {
        // One paragraph too long for a block: a piece ends after a space, else between characters.
        std::size_t cut = all.rfind(' ', begin + kBlockBytes - 1);
        // A space in the first half of the block is passed over, since it would leave a very short
        // piece. With begin 0, a last space at 8000 cuts at 8001, while one at 3000 cuts at 8192.
        cut = cut == std::string::npos || cut < begin + kBlockBytes / 2 ? begin + kBlockBytes : cut + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. Stepping back to its first byte
        // keeps both pieces valid UTF-8, which Pango requires.
        while ((static_cast<unsigned char>(all[cut]) & 0xC0) == 0x80)
            --cut;
        addBlock(text, begin, cut, boxWidth, wrap, continued, top);
        begin = cut;
        continued = true;
    }
    addBlock(text, begin, end, boxWidth, wrap, continued, top);
}

void TextLayout::addBlock(const StyledText& text, std::size_t begin, std::size_t end, double boxWidth,
                          WrapMode wrap, bool continued, double& top) {
    // The format at the first byte can speak for the whole block because the constructor only
    // groups paragraphs with equal paragraph parts.
    const TextFormat& head = text.formatAtByte(begin);
    const double leftMargin = clamped(head.leftMargin, 0, 10000);
    const double rightMargin = clamped(head.rightMargin, 0, 10000);
    const double indent = clamped(head.indent, -10000, 10000);
    const double leading = clamped(head.leading, -1000, 1000);
    const TextAlign align = head.align.value_or(TextAlign::Left);
    const bool bullet = head.bullet.value_or(false);
    const double size = FontContext::clampedSize(head.size.value_or(12));
    const double bulletRoom = bullet ? std::round(size * 1.25) : 0;

    Block block;
    block.layout.reset(pango_layout_new(FontContext::instance().context()));
    PangoLayout* layout = block.layout.get();
    pango_layout_set_text(layout, text.text().data() + begin, static_cast<int>(end - begin));

    PangoFontDescription* description = FontContext::describe(head);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    PangoAttrList* attributes = pango_attr_list_new();
    const auto& runs = text.runs();
    // Only the runs of this block: from the one holding its first byte.
    auto r = std::size_t(
        std::upper_bound(runs.begin(), runs.end(), begin,
                         [](std::size_t b, const StyledText::Run& run) { return b < run.begin; }) -
        runs.begin());
    // upper_bound finds the first run that starts after `begin`, so the run holding `begin` is one
    // back. With runs at 0, 10 and 30 and a block [12, 40), it starts at the run at 10 and sets
    // attributes on 0-18 and 18-28 of the layout.
    for (r = r == 0 ? 0 : r - 1; r < runs.size() && runs[r].begin < end; ++r) {
        const std::size_t runEnd = r + 1 < runs.size() ? runs[r + 1].begin : text.text().size();
        const std::size_t from = std::max(runs[r].begin, begin), to = std::min(runEnd, end);
        if (from < to)
            addCharacterAttributes(attributes, runs[r].format, from - begin, to - begin);
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);

    // Pango always aligns left here; lineLeft shifts the lines later, so a new box width needs no
    // new layout for unwrapped text.
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    pango_layout_set_spacing(layout, pangoUnits(leading));
    // Every line of a piece that goes on a paragraph is one of its later lines.
    pango_layout_set_indent(layout, pangoUnits(continued ? 0 : indent));
    if (wrap == WrapMode::Word) {
        // A negative indent hangs: later lines move right by its size. Pango's indent is 0 for a
        // continued piece, so the room is taken from the width instead; an indent of -20 makes it
        // 20 narrower.
        const double hanging = continued ? std::max(-indent, 0.0) : 0;
        const double available = boxWidth - 2 * kGutter - leftMargin - rightMargin - bulletRoom - hanging;
        // A negative width would switch wrapping off in Pango, hence the lower limit of 1. The
        // upper limit keeps the product with PANGO_SCALE (1024) within an int.
        pango_layout_set_width(layout, pangoUnits(std::clamp(available, 1.0, 1.0e6)));
        // Pango's time to break a word that is wider than the line grows with the square of its
        // length: a block with a "word" no text has runs it past the edge instead.
        pango_layout_set_wrap(layout, longestWord(text.text(), begin, end) > kLongestBrokenWord
                                          ? PANGO_WRAP_WORD
                                          : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_justify(layout, align == TextAlign::Justify);
    }

    if (bullet) {
        block.bullet.reset(pango_layout_new(FontContext::instance().context()));
        pango_layout_set_text(block.bullet.get(), "\u2022", -1);
        PangoAttrList* bulletAttributes = pango_attr_list_new();
        addCharacterAttributes(bulletAttributes, head, 0, G_MAXUINT);
        pango_layout_set_attributes(block.bullet.get(), bulletAttributes);
        pango_attr_list_unref(bulletAttributes);
        // For a size of 12 the sign stands 3 to the right of the margin, inside the 15 that
        // bulletRoom keeps free.
        block.bulletX = leftMargin + std::round(size * 0.25);
    }

    const int blockIndex = static_cast<int>(m_blocks.size());
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // A layout has at least one line even when its text is empty, so an empty paragraph still gets
    // a LayoutLine.
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle inLayout, own;
        // These extents are in layout coordinates and give the vertical place; `own` is relative
        // to the line itself and gives the width.
        pango_layout_iter_get_line_extents(iter, nullptr, &inLayout);
        pango_layout_line_get_extents(line, nullptr, &own);
        LayoutLine out;
        // Pango counts from the start of the block's text, so `begin` turns its index into an
        // offset in the whole text.
        out.begin = begin + static_cast<std::size_t>(line->start_index);
        out.top = top + pixels(inLayout.y);
        out.height = pixels(inLayout.height);
        out.baseline = top + pixels(pango_layout_iter_get_baseline(iter));
        out.width = pixels(own.width);
        out.leftEdge = leftMargin + bulletRoom;
        out.rightEdge = rightMargin;
        const bool paragraphStart = pango_layout_line_is_paragraph_start(line) && !continued;
        // An indent of 20 moves only the first line of a paragraph; one of -20 moves all but the
        // first.
        out.indent = paragraphStart ? std::max(indent, 0.0) : std::max(-indent, 0.0);
        out.align = align;
        out.bullet = bullet && paragraphStart;
        out.block = blockIndex;
        out.line = line;
        m_lines.push_back(out);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    PangoRectangle extents;
    pango_layout_get_extents(layout, nullptr, &extents);
    // Pango puts spacing only between lines of one layout, so the leading between this block and
    // the next is added by hand.
    top += pixels(extents.height) + leading;
    // Moving the block passes on the pointer and leaves the PangoLayout where it is, so the line
    // pointers stored above stay valid.
    m_blocks.push_back(std::move(block));
}

int TextLayout::unknownGlyphs() const {
    int count = 0;
    for (const auto& block : m_blocks)
        count += pango_layout_get_unknown_glyphs_count(block.layout.get());
    return count;
}

// The result leaves out the left gutter, while both gutters are taken from the room. In a box of
// 200 with a left edge of 10 and a width of 80, the room is 106: a centred line starts at 63 and a
// right-aligned one at 116.
double TextLayout::lineLeft(const LayoutLine& line, double boxWidth) const {
    const double left = line.leftEdge + line.indent;
    const double room = boxWidth - 2 * kGutter - left - line.rightEdge - line.width;
    switch (line.align) {
    case TextAlign::Center:
        return left + room / 2;
    case TextAlign::Right:
        return left + room;
    case TextAlign::Left:
    case TextAlign::Justify:
        break;
    }
    return left;
}

void TextLayout::draw(cairo_t* cr, double boxWidth, double top, double height) const {
    cairo_save(cr);
    for (const auto& line : m_lines) {
        if (line.top + line.height <= top)
            continue;
        if (line.top >= top + height)
            continue; // not break: a negative leading can pull later lines up
        PangoRectangle own;
        pango_layout_line_get_extents(line.line, nullptr, &own);
        // Cairo's point is the line's origin on the baseline, so own.x is subtracted to bring the
        // logical left edge to lineLeft.
        cairo_move_to(cr, lineLeft(line, boxWidth) - pixels(own.x), line.baseline - top);
        pango_cairo_show_layout_line(cr, line.line);
        if (line.bullet) {
            const Block& block = m_blocks[static_cast<std::size_t>(line.block)];
            // The sign keeps its place by the margin whatever the alignment of the line.
            cairo_move_to(cr, block.bulletX, line.baseline - top);
            pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(block.bullet.get(), 0));
        }
    }
    cairo_restore(cr);
}

} // namespace rt::text
