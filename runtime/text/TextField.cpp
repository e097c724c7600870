/*
 * Turns changes to a field's text, formats, box and scroll into one consistent state. Content
 * setters change `m_content` and end in `contentChanged`, which drops the cached layout, refits an
 * autosized box and then clamps the scroll line. Measures and line queries go through `layout()`,
 * which builds the Pango layout only when it is asked for. `m_sourceHtml` holds the HTML behind
 * the current content; plain text or format edits clear it, so that a new style sheet does not
 * undo them.
 */
#include "runtime/text/TextField.h"

#include "runtime/core/Log.h"
#include "runtime/text/HtmlReader.h"
#include "runtime/text/HtmlWriter.h"
#include "runtime/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <glib.h>

namespace rt {

namespace {

constexpr double kMaxBox = 1.0e6;
// Slack in pixels, so that rounding in summed line heights does not push out a line that just
// fits.
constexpr double kEpsilon = 0.01;

// NaN and infinities become 0. `std::clamp` would pass NaN through, and since NaN differs from
// itself, `setBoxSize` could not recognise an unchanged box.
double clampedBox(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, kMaxBox) : 0;
}

/// Valid UTF-8 without control characters other than tab and '\n', at most `kMaxTextBytes`.
std::string sanitized(std::string_view in) {
    if (in.empty())
        return {};
    std::string valid(in);
    // Must come before validation: given a length, `g_utf8_validate` rejects NUL bytes too, and
    // valid text would be logged as bad.
    std::erase(valid, '\0');
    if (!g_utf8_validate(valid.data(), static_cast<gssize>(valid.size()), nullptr)) {
        Log::write("[text] text is not valid UTF-8; the bad bytes are shown as U+FFFD");
        // GLib hands over a new string that the caller must free, so it is copied into `valid`
        // first.
        gchar* repaired = g_utf8_make_valid(valid.data(), static_cast<gssize>(valid.size()));
        valid = repaired;
        g_free(repaired);
    }
    std::string out;
    out.reserve(valid.size());
    // Line ends become '\n': "a\r\nb\rc" gives "a\nb\nc". The unsigned cast matters where `char`
    // is signed: bytes of multi-byte characters would be negative there and be dropped as control
    // characters.
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const char c = valid[i];
        if (c == '\r') {
            out += '\n';
            if (i + 1 < valid.size() && valid[i + 1] == '\n')
                ++i;
        } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') {
            out += c;
        }
    }
    if (out.size() > TextField::kMaxTextBytes) {
        Log::write("[text] text of " + std::to_string(out.size()) + " bytes cut to " +
                   std::to_string(TextField::kMaxTextBytes));
        std::size_t cut = TextField::kMaxTextBytes;
        // Steps back over continuation bytes (10xxxxxx) to the start of a character. If a
        // three-byte character begins one byte before the limit, the cut moves back by one and
        // drops it whole.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return out;
}

} // namespace

TextField::TextField() : m_content(std::string(), m_defaultFormat) {}

TextField::~TextField() = default;

void TextField::setText(std::string_view text) {
    std::string clean = sanitized(text);
    // Equal text alone is not enough to return early: the call also resets formats and forgets the
    // HTML, so the content must already be plain, in one run and in the default format.
    const bool unchanged = clean == m_content.text() && !m_sourceHtml && m_content.runs().size() <= 1 &&
                           m_content.formatAtByte(0) == m_defaultFormat;
    if (unchanged)
        return;
    m_content = text::StyledText(std::move(clean), m_defaultFormat);
    m_sourceHtml.reset();
    contentChanged();
}

void TextField::appendText(std::string_view text) {
    const std::string clean = sanitized(text);
    if (clean.empty())
        return;
    // All or nothing, unlike `setText`, which cuts: when the sum passes the limit, the old content
    // stays as it was.
    if (m_content.text().size() + clean.size() > kMaxTextBytes) {
        Log::write("[text] appendText: the text would pass " + std::to_string(kMaxTextBytes) +
                   " bytes; not added");
        return;
    }
    m_content.append(clean, m_defaultFormat);
    // Without a '\n' at the old end, the added text continues the last paragraph but carries the
    // default paragraph fields. This gives it the fields from that paragraph's start.
    m_content.unifyParagraphs();
    m_sourceHtml.reset();
    contentChanged();
}

std::string TextField::htmlText() const {
    return text::writeHtml(m_content);
}

void TextField::setHtmlText(std::string_view html) {
    text::HtmlOptions options;
    options.whiteSpace = m_condenseWhite ? text::WhiteSpace::Condense : text::WhiteSpace::Keep;
    options.breaks = m_multiline ? text::Breaks::Paragraphs : text::Breaks::Ignore;
    auto read = text::readHtml(html, m_defaultFormat, m_styleSheet.get(), options);
    if (read) {
        m_content = std::move(*read);
        m_sourceHtml = std::string(html);
    } else {
        Log::write("[text] htmlText could not be read; shown as plain text");
        // The markup itself becomes the visible text. The source is cleared below, so a later
        // style sheet does not try to read it again.
        m_content = text::StyledText(sanitized(html), m_defaultFormat);
        m_sourceHtml.reset();
    }
    contentChanged();
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
    // Stays complete, because fields that `format` leaves unset come from the old, complete
    // default.
    m_defaultFormat = format.over(m_defaultFormat);
    if (m_content.empty()) {
        // An empty field's one line is as high as the default font.
        m_content = text::StyledText(std::string(), m_defaultFormat);
        contentChanged();
    }
}

// With 5 characters, a `begin` of -1 gives 0..5 whatever `end` is, (2, -1) gives 2..3, and (3, 9)
// is logged and gives 3..5. `from` and `to` are filled in even when the result is false;
// `getTextFormat` relies on that.
bool TextField::characterRange(int begin, int end, const char* caller, std::size_t& from,
                               std::size_t& to) const {
    const int count = length();
    if (begin == -1) {
        begin = 0;
        end = count;
    } else if (end == -1) {
        end = begin + 1;
    }
    if (begin < 0 || end > count || begin > end) {
        Log::write(std::string("[text] ") + caller + ": range " + std::to_string(begin) + ".." +
                   std::to_string(end) + " is outside 0.." + std::to_string(count) + "; clamped");
        begin = std::clamp(begin, 0, count);
        // Uses the clamped `begin` as its lower bound, so a reversed range such as (4, 2) becomes
        // the empty 4..4.
        end = std::clamp(end, begin, count);
    }
    from = static_cast<std::size_t>(begin);
    to = static_cast<std::size_t>(end);
    return from < to;
}

void TextField::setTextFormat(const TextFormat& format, int begin, int end) {
    std::size_t from = 0, to = 0;
    // The range is resolved first, so a bad one is logged even when `format` sets nothing. Neither
    // case touches the content or its HTML source.
    if (!characterRange(begin, end, "setTextFormat", from, to) || format.empty())
        return;
    m_content.applyFormat(format, from, to);
    m_sourceHtml.reset();
    contentChanged();
}

TextFormat TextField::getTextFormat(int begin, int end) const {
    std::size_t from = 0, to = 0;
    if (!characterRange(begin, end, "getTextFormat", from, to))
        return m_content.commonFormat(from, from);
    return m_content.commonFormat(from, to);
}

void TextField::setStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
    if (sheet == m_styleSheet)
        return;
    m_styleSheet = std::move(sheet);
    if (m_sourceHtml) {
        // A copy, because `setHtmlText` takes a view and overwrites or clears `m_sourceHtml`
        // itself.
        const std::string html = *m_sourceHtml;
        setHtmlText(html);
    }
}

void TextField::setBoxSize(double width, double height) {
    width = clampedBox(width);
    height = clampedBox(height);
    if (width == m_boxWidth && height == m_boxHeight)
        return;
    m_boxWidth = width;
    m_boxHeight = height;
    invalidate();
    // A wrapped field lays out again at the new width when next measured; autosize settles the
    // box at once.
    applyAutoSize();
    clampScroll();
}

void TextField::setWidth(double w) {
    // At zero scale no box gives the wanted width, and the division below would fail, so the call
    // is ignored. A mirrored field works through the absolute value: 200 at scale -2 gives a box
    // of 100.
    if (scaleX() == 0)
        return;
    setBoxSize(w / std::abs(scaleX()), m_boxHeight);
}

void TextField::setHeight(double h) {
    if (scaleY() == 0)
        return;
    setBoxSize(m_boxWidth, h / std::abs(scaleY()));
}

void TextField::setAutoSize(TextFieldAutoSize mode) {
    if (mode == m_autoSize)
        return;
    m_autoSize = mode;
    applyAutoSize();
}

void TextField::setWordWrap(bool v) {
    if (v == m_wordWrap)
        return;
    m_wordWrap = v;
    // The wrap mode is fixed when a layout is built, and `layout()` does not compare it, so the
    // cached one has to be marked stale.
    contentChanged();
}

void TextField::setBorder(bool v) {
    if (v != m_border) {
        m_border = v;
        invalidate();
    }
}

void TextField::setBorderColor(std::uint32_t rgb) {
    if (rgb != m_borderColor) {
        m_borderColor = rgb;
        invalidate();
    }
}

void TextField::setBackground(bool v) {
    if (v != m_background) {
        m_background = v;
        invalidate();
    }
}

void TextField::setBackgroundColor(std::uint32_t rgb) {
    if (rgb != m_backgroundColor) {
        m_backgroundColor = rgb;
        invalidate();
    }
}

void TextField::contentChanged() {
    m_layoutStale = true;
    invalidate();
    applyAutoSize();
    clampScroll();
}

// Fits the box to the text plus a gutter on both sides: text of 60 by 14 gives 64 by 18. The shift
// needs the old width, so it is worked out before the box is stored. From 100 to 60 wide, Center
// moves the left edge by 20 and Right by 40.
void TextField::applyAutoSize() {
    if (m_autoSize == TextFieldAutoSize::None)
        return;
    const text::TextLayout& l = layout();
    const double width = m_wordWrap ? m_boxWidth : clampedBox(l.textWidth() + 2 * text::TextLayout::kGutter);
    const double height = clampedBox(l.textHeight() + 2 * text::TextLayout::kGutter);
    double shift = 0; // of the left edge, in local units
    if (m_autoSize == TextFieldAutoSize::Center)
        shift = (m_boxWidth - width) / 2;
    else if (m_autoSize == TextFieldAutoSize::Right)
        shift = m_boxWidth - width;
    if (shift != 0) {
        const Matrix m = matrix();
        // The shift runs along the local x axis, while the position is in the parent's space. The
        // matrix converts it, so a shift of 20 at scale 2 moves the field by 40.
        setPosition(x() + m.a * shift, y() + m.b * shift);
    }
    if (width != m_boxWidth || height != m_boxHeight) {
        m_boxWidth = width;
        m_boxHeight = height;
        invalidate();
    }
}

const text::TextLayout& TextField::layout() const {
    const bool widthMatters = m_wordWrap;
    // Width counts only for wrapped text; otherwise a resize reuses the cache. A rebuild destroys
    // the previous layout, so references and line pointers from it must not be kept across a
    // change.
    if (!m_layout || m_layoutStale || (widthMatters && m_layoutWidth != m_boxWidth)) {
        m_layout = std::make_unique<text::TextLayout>(
            m_content, m_boxWidth, m_wordWrap ? text::WrapMode::Word : text::WrapMode::None);
        m_layoutStale = false;
        m_layoutWidth = m_boxWidth;
    }
    return *m_layout;
}

double TextField::textWidth() const {
    return layout().textWidth();
}

double TextField::textHeight() const {
    return layout().textHeight();
}

int TextField::numLines() const {
    return static_cast<int>(layout().lines().size());
}

// Lines count from 0 here, but from 1 in the scroll methods.
const text::LayoutLine* TextField::lineAt(int line, const char* caller) const {
    const auto& lines = layout().lines();
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) {
        Log::write(std::string("[text] ") + caller + ": no line " + std::to_string(line) +
                   " (the field has " + std::to_string(lines.size()) + ")");
        return nullptr;
    }
    return &lines[static_cast<std::size_t>(line)];
}

std::string TextField::getLineText(int line) const {
    const auto* l = lineAt(line, "getLineText");
    return l ? m_content.text().substr(l->begin, l->end - l->begin) : std::string();
}

int TextField::getLineLength(int line) const {
    const auto* l = lineAt(line, "getLineLength");
    // Line bounds are byte offsets, so both are converted before subtracting: "aé" is 3 bytes but
    // 2 characters.
    return l ? static_cast<int>(m_content.charIndex(l->end) - m_content.charIndex(l->begin)) : 0;
}

int TextField::getLineOffset(int line) const {
    const auto* l = lineAt(line, "getLineOffset");
    return l ? static_cast<int>(m_content.charIndex(l->begin)) : 0;
}

// Finds the first line from which everything down to the last line fits. With five lines of 20 and
// a box 64 high, 60 is visible; the third line starts at 40, leaving 60, so the result is 3. If
// even the last line is too tall, that line is the limit.
int TextField::maxScrollV() const {
    const auto& lines = layout().lines();
    const double visible = m_boxHeight - 2 * text::TextLayout::kGutter;
    const double bottom = lines.back().top + lines.back().height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (bottom - lines[i].top <= visible + kEpsilon)
            return static_cast<int>(i) + 1;
    }
    return static_cast<int>(lines.size());
}

int TextField::scrollV() const {
    // The stored line can be past the limit, since `setAutoSize` changes the box without clamping
    // the scroll.
    return std::min(m_scrollV, maxScrollV());
}

int TextField::bottomScrollV() const {
    const auto& lines = layout().lines();
    const double visible = m_boxHeight - 2 * text::TextLayout::kGutter;
    const std::size_t first = static_cast<std::size_t>(scrollV()) - 1;
    std::size_t last = first;
    // The top line counts even when it is taller than the box, so the result is at least
    // `scrollV()`.
    while (last + 1 < lines.size() &&
           lines[last + 1].top + lines[last + 1].height - lines[first].top <= visible + kEpsilon)
        ++last;
    return static_cast<int>(last) + 1;
}

double TextField::scrollTop() const {
    return layout().lines()[static_cast<std::size_t>(scrollV()) - 1].top;
}

void TextField::setScrollV(int line) {
    const int target = std::clamp(line, 1, maxScrollV());
    if (target == m_scrollV)
        return;
    m_scrollV = target;
    invalidate();
    // Sent after the new line is stored, so a listener that reads `scrollV` gets the new value.
    if (hasEventListener(SCROLL)) {
        Event e(SCROLL);
        dispatchEvent(e);
    }
}

void TextField::clampScroll() {
    // The first test spares an unscrolled field a layout. Going through `setScrollV` lets
    // listeners hear of a forced change too.
    if (m_scrollV > 1 && m_scrollV > maxScrollV())
        setScrollV(maxScrollV());
}

bool TextField::hitTestContent(Point local) const {
    return Rectangle{0, 0, m_boxWidth, m_boxHeight}.contains(local);
}

std::optional<Rectangle> TextField::contentBounds() const {
    return Rectangle{0, 0, m_boxWidth, m_boxHeight};
}

std::optional<double> TextField::getNumber(std::string_view property) const {
    if (property == "scrollV")
        return scrollV();
    return InteractiveObject::getNumber(property);
}

bool TextField::setNumber(std::string_view property, double value) {
    if (property == "width") {
        setWidth(value);
        return true;
    }
    if (property == "height") {
        setHeight(value);
        return true;
    }
    // A value that is not finite cannot be rounded to a line and falls through to the base class.
    // Others round to the nearest line, 2.6 to 3.
    if (property == "scrollV" && std::isfinite(value)) {
        setScrollV(static_cast<int>(std::lround(value)));
        return true;
    }
    return InteractiveObject::setNumber(property, value);
}

} // namespace rt
