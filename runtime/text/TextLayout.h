#pragma once

#include "runtime/text/StyledText.h"

#include <cairo.h>
#include <cstddef>
#include <memory>
#include <pango/pango.h>
#include <vector>

namespace rt::text {

enum class WrapMode { None, Word };

/// One laid-out line. Positions are in text space: x from the left of the gutter-less area,
/// y from the top of the first line.
struct LayoutLine {
    std::size_t begin = 0; ///< byte offset in the field's text
    std::size_t end = 0;   ///< past the last byte, the '\n' ending a paragraph included
    double top = 0;
    double height = 0;
    double baseline = 0;
    double width = 0;     ///< logical width of the glyphs
    double leftEdge = 0;  ///< left margin (and bullet room) of the line's paragraph
    double rightEdge = 0; ///< right margin of the line's paragraph
    double indent = 0;    ///< extra offset of this line (first-line indent)
    TextAlign align = TextAlign::Left;
    bool bullet = false; ///< the first line of a bulleted paragraph
    int block = 0;
    PangoLayoutLine* line = nullptr; ///< borrowed from the block's layout
};

/// The Pango layout of a styled text at a box width: blocks of paragraphs that share their
/// paragraph format, one PangoLayout each (one for a field in the usual case), and the flat list
/// of lines. Pango's time for one layout grows with its length times its lines, so a block holds
/// at most `kBlockBytes`: paragraphs go on into a next block, and a longer paragraph goes on in
/// pieces (a line ends where a piece does). Built once; the owner rebuilds it when the text, a format or (for
/// wrapped text) the width changes. Alignment is applied when the lines are placed, so a box that only grows
/// or shrinks without wrapping needs no new layout.
class TextLayout {
public:
    /// Lays out `text` for a box `boxWidth` wide (gutters included).
    TextLayout(const StyledText& text, double boxWidth, WrapMode wrap);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    /// The widest line with its margins, and the height of all lines; 0 and 0 for no text.
    double textWidth() const { return m_textWidth; }
    double textHeight() const { return m_textHeight; }
    const std::vector<LayoutLine>& lines() const { return m_lines; }
    /// Glyphs no font could show, over the whole text.
    int unknownGlyphs() const;

    /// Left x of a line's glyphs in a box `boxWidth` wide, by its paragraph's alignment.
    double lineLeft(const LayoutLine& line, double boxWidth) const;

    /// Draws the lines that meet the band [top, top + height) of text space, with that band's
    /// top at y 0 of `cr`. Leaves the state of `cr` as it was.
    void draw(cairo_t* cr, double boxWidth, double top, double height) const;

    /// The gutter Flash-style fields keep on each side of the text.
    static constexpr double kGutter = 2;
    static constexpr std::size_t kBlockBytes = 8 * 1024;

private:
    struct GObjectUnref {
        void operator()(void* object) const;
    };
    using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;
    struct Block {
        LayoutPtr layout;
        LayoutPtr bullet; ///< the bullet sign, for bulleted paragraphs
        double bulletX = 0;
    };

    /// Lays out whole paragraphs, in pieces of `kBlockBytes` where one is longer.
    void addParagraphs(const StyledText& text, std::size_t begin, std::size_t end, double boxWidth,
                       WrapMode wrap, double& top);
    /// One PangoLayout of [begin, end); `continued` when it goes on a paragraph begun before it.
    void addBlock(const StyledText& text, std::size_t begin, std::size_t end, double boxWidth, WrapMode wrap,
                  bool continued, double& top);

    std::vector<Block> m_blocks;
    std::vector<LayoutLine> m_lines;
    double m_textWidth = 0;
    double m_textHeight = 0;
};

} // namespace rt::text
