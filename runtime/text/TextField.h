#pragma once

#include "runtime/core/DisplayObject.h"
#include "runtime/text/StyleSheet.h"
#include "runtime/text/StyledText.h"
#include "runtime/text/TextFormat.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

namespace text {
class TextLayout;
struct LayoutLine;
} // namespace text

/// How a field's box follows its text. Left keeps the left edge, Center the centre, Right the
/// right edge; a word-wrapped field keeps its width and only its height follows.
enum class TextFieldAutoSize { None, Left, Center, Right };
/// Input fields take typed text (not built yet: the flag is kept and nothing else).
enum class TextFieldType { Dynamic, Input };

/// A box of text, laid out with Pango.
///
/// The box is the field's own rectangle (0, 0, boxWidth, boxHeight) in local space; setting
/// width or height changes the box, never the scale. The text sits 2 px inside the box on every
/// side (the gutter): textWidth and textHeight measure the text alone, so a box that just fits is
/// textWidth + 4 by textHeight + 4, and a word-wrapped field wraps at boxWidth − 4 (less margins).
///
/// Positions in the text count characters (code points). A paragraph ends with '\n'; "\r\n" and
/// "\r" given to `setText` become '\n'. Measures are in the field's local pixels and match what
/// is drawn. The layout is cached: measuring an unchanged field costs nothing.
class TextField : public InteractiveObject {
public:
    /// Sent (not bubbling) when the first visible line changes.
    static constexpr const char* SCROLL = "scroll";

    TextField();
    ~TextField() override;

    // --- Content ---

    /// The plain text, paragraphs separated by '\n'.
    const std::string& text() const { return m_content.text(); }
    /// Replaces the text; all of it takes the default format. Invalid UTF-8 and control
    /// characters are replaced (logged); more than `kMaxTextBytes` is cut (logged).
    void setText(std::string_view text);
    /// Adds text at the end in the default format, keeping the formats before it.
    void appendText(std::string_view text);
    /// The content as normalised HTML (see `text::writeHtml`); setting it back gives the same
    /// text and formats.
    std::string htmlText() const;
    /// Replaces the content with HTML read with the style sheet (see `text::readHtml`). Input
    /// that cannot be read is logged and shown as plain text.
    void setHtmlText(std::string_view html);
    /// Number of characters.
    int length() const { return static_cast<int>(m_content.length()); }

    /// The format new text takes; every field is set.
    const TextFormat& defaultTextFormat() const { return m_defaultFormat; }
    /// Sets the fields that `format` sets; the others keep their values. Text already in the
    /// field keeps its formats.
    void setDefaultTextFormat(const TextFormat& format);
    /// Applies the set fields of `format` to characters [begin, end): the whole text when begin
    /// is −1, the one character at `begin` when end is −1. Paragraph fields go to every paragraph
    /// the range touches. A range outside the text is clamped (logged).
    void setTextFormat(const TextFormat& format, int begin = -1, int end = -1);
    /// The fields that are the same over [begin, end) (same defaults as `setTextFormat`); the
    /// fields that differ are unset.
    TextFormat getTextFormat(int begin = -1, int end = -1) const;

    /// The styles `setHtmlText` reads with; setting it again re-reads HTML given before.
    const std::shared_ptr<const StyleSheet>& styleSheet() const { return m_styleSheet; }
    void setStyleSheet(std::shared_ptr<const StyleSheet> sheet);
    /// True: white space in HTML collapses as in a browser (false: kept, line ends break lines).
    bool condenseWhite() const { return m_condenseWhite; }
    void setCondenseWhite(bool v) { m_condenseWhite = v; }

    // --- Box ---

    double boxWidth() const { return m_boxWidth; }
    double boxHeight() const { return m_boxHeight; }
    /// Sets the box so that `width()` (in the parent's space) becomes `w`; the scale stays.
    void setWidth(double w) override;
    void setHeight(double h) override;
    /// Sets the box in local pixels (clamped to 0 .. 1,000,000).
    void setBoxSize(double width, double height);

    TextFieldAutoSize autoSize() const { return m_autoSize; }
    void setAutoSize(TextFieldAutoSize mode);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool v);
    /// False: HTML paragraphs and line breaks run together on one line. Text set with `setText`
    /// keeps its '\n' either way.
    bool multiline() const { return m_multiline; }
    void setMultiline(bool v) { m_multiline = v; }

    bool selectable() const { return m_selectable; }
    void setSelectable(bool v) { m_selectable = v; }
    bool border() const { return m_border; }
    void setBorder(bool v);
    std::uint32_t borderColor() const { return m_borderColor; }
    void setBorderColor(std::uint32_t rgb);
    bool background() const { return m_background; }
    void setBackground(bool v);
    std::uint32_t backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::uint32_t rgb);
    /// Kept for the art's sake; our fonts are always the ones drawn.
    bool embedFonts() const { return m_embedFonts; }
    void setEmbedFonts(bool v) { m_embedFonts = v; }
    TextFieldType type() const { return m_type; }
    void setType(TextFieldType t) { m_type = t; }

    // --- Measures and lines ---

    /// Width of the widest line with its margins, and height of all lines, in local pixels;
    /// both 0 for an empty field. The gutter is not included.
    double textWidth() const;
    double textHeight() const;
    /// At least 1 (an empty field has one empty line).
    int numLines() const;
    /// The text of a line, its '\n' included; empty (logged) for a line that does not exist.
    std::string getLineText(int line) const;
    /// Characters in a line, its '\n' included; 0 (logged) for a line that does not exist.
    int getLineLength(int line) const;
    /// The character index where a line starts; 0 (logged) for a line that does not exist.
    int getLineOffset(int line) const;

    /// The line (from 1) shown at the top of the box.
    int scrollV() const;
    /// Scrolls so that `line` is at the top, clamped to 1 .. maxScrollV; sends SCROLL on a change.
    void setScrollV(int line);
    /// The largest scrollV: the one that shows the last line at the bottom.
    int maxScrollV() const;
    /// The last line (from 1) that is wholly inside the box.
    int bottomScrollV() const;
    /// The y, in text space, of the top of the view.
    double scrollTop() const;

    /// The current layout (built when needed); for drawing and diagnostics.
    const text::TextLayout& layout() const;

    /// The largest text `setText` keeps.
    static constexpr std::size_t kMaxTextBytes = 1024 * 1024;

    bool hitTestContent(Point local) const override;
    std::optional<double> getNumber(std::string_view property) const override;
    bool setNumber(std::string_view property, double value) override;

protected:
    std::optional<Rectangle> contentBounds() const override;

private:
    /// The text changed, or a format: the layout is stale; the box and scroll follow.
    void contentChanged();
    void applyAutoSize();
    void clampScroll();
    /// Resolves the −1 defaults and clamps; false for an empty range.
    bool characterRange(int begin, int end, const char* caller, std::size_t& from, std::size_t& to) const;
    const text::LayoutLine* lineAt(int line, const char* caller) const;

    TextFormat m_defaultFormat = TextFormat::defaults();
    text::StyledText m_content; ///< after the default format, which it starts from
    std::shared_ptr<const StyleSheet> m_styleSheet;
    std::optional<std::string> m_sourceHtml; ///< the HTML the content came from, for a new sheet
    bool m_condenseWhite = false;

    double m_boxWidth = 100;
    double m_boxHeight = 100;
    TextFieldAutoSize m_autoSize = TextFieldAutoSize::None;
    bool m_wordWrap = false;
    bool m_multiline = false;
    bool m_selectable = true;
    bool m_border = false;
    std::uint32_t m_borderColor = 0x000000;
    bool m_background = false;
    std::uint32_t m_backgroundColor = 0xFFFFFF;
    bool m_embedFonts = false;
    TextFieldType m_type = TextFieldType::Dynamic;
    int m_scrollV = 1;

    mutable std::unique_ptr<text::TextLayout> m_layout;
    mutable bool m_layoutStale = true;
    mutable double m_layoutWidth = 0;
};

} // namespace rt
