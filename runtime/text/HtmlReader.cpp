/*
 * Turns HTML text into styled text. readHtml turns down input that is too large, not UTF-8 or too
 * costly, lets gumbo build the tree, and hands the body to a Reader that walks it once. Formats
 * flow down the tree by copy, so an element's changes end with it, while the state of the current
 * paragraph is shared by the whole walk. Block ends, and collapsed white space in condensing mode,
 * are only noted at first and written when later content needs them, which keeps stray breaks and
 * spaces out of the result.
 */
#include "runtime/text/HtmlReader.h"

#include "runtime/core/Log.h"
#include "runtime/text/CssValue.h"
#include "runtime/text/HtmlCost.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <glib.h>
#include <gumbo.h>
#include <memory>
#include <string>
#include <vector>

namespace rt::text {

namespace {

// The match is exact and case matters, so callers pass lower-case names as tagName gives them.
template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// These have no content, so open deals with them fully and pushes no frame for them.
constexpr std::array<std::string_view, 14> kVoidTags{"br",   "hr",    "img",    "input", "wbr",
                                                     "area", "base",  "col",    "embed", "link",
                                                     "meta", "param", "source", "track"};
// Elements dropped with everything inside them: open refuses them before any format or break is
// worked out.
constexpr std::array<std::string_view, 16> kSkippedTags{
    "head",   "script", "style", "title",  "noscript", "template", "svg",      "math",
    "iframe", "object", "embed", "canvas", "audio",    "video",    "textarea", "select"};
// Elements that begin a paragraph and end it when they close, unless the style sheet's display
// says otherwise. Table cells are left out on purpose of flow: a row is one paragraph, its cells
// parted by spaces.
constexpr std::array<std::string_view, 30> kBlockTags{
    "p",      "div", "li",   "ul",     "ol",         "h1",      "h2",      "h3",
    "h4",     "h5",  "h6",   "center", "blockquote", "section", "article", "header",
    "footer", "nav", "main", "aside",  "address",    "table",   "tr",      "pre",
    "dl",     "dt",  "dd",   "figure", "form",       "fieldset"};

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// of UTF-8 text become where char is signed.
std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The length is tested first so that both characters exist; "hr" fails because 'r' sorts after
// '6'.
bool isHeading(std::string_view name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// The node must be an element or a template, since v is a union. For tags gumbo has no name for,
// such as textformat, the name is cut out of the source text, so that text must still be alive.
std::string tagName(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    // Works on a copy, because gumbo trims the piece in place down to the bare name.
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return lowered(std::string_view(piece.data ? piece.data : "", piece.length));
}

// Null means the attribute is absent; one written without a value gives an empty string. The
// pointer belongs to the parse output and dies with it.
const char* attribute(const GumboNode* node, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&node->v.element.attributes, name);
    return a ? a->value : nullptr;
}

// An unknown word gives nullopt, which lets the caller report it and keep the inherited alignment.
std::optional<TextAlign> alignFrom(std::string_view value) {
    const std::string v = lowered(trimmed(value));
    if (v == "left")
        return TextAlign::Left;
    if (v == "center")
        return TextAlign::Center;
    if (v == "right")
        return TextAlign::Right;
    if (v == "justify")
        return TextAlign::Justify;
    return std::nullopt;
}

/// The body element below the document's root, if the markup left one there.
const GumboNode* bodyOf(const GumboNode* root) {
    if (!root || root->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    const GumboVector& children = root->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        // The type is tested before v.element is read, as text and comments can be children here
        // too.
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY)
            return child;
    }
    return nullptr;
}

// Gumbo frees its tree through the deallocator in the options, so these must outlive the output;
// readHtml declares them first for that reason.
struct GumboDeleter {
    const GumboOptions* options;
    void operator()(GumboOutput* output) const { gumbo_destroy_output(options, output); }
};

/// Walks the parsed tree and writes styled text, keeping track of paragraph breaks.
class Reader {
public:
    // Members are initialised in the order they are declared, so m_base must stay declared above
    // m_hint, m_lastFormat and m_out, which copy it.
    Reader(const StyleSheet* sheet, HtmlOptions options, const TextFormat& base)
        : m_sheet(sheet), m_options(options), m_base(base.over(TextFormat::defaults())), m_hint(m_base),
          m_lastFormat(m_base), m_out(std::string(), m_base) {}

    // Uses its own stack instead of recursion, so nesting does not eat the call stack. The root's
    // own tag and attributes are not looked at, only its children. Call it once: the result is
    // moved out at the end.
    StyledText read(const GumboNode* root) {
        struct Frame {
            const GumboNode* node;
            unsigned next = 0;
            TextFormat format;
            bool block = false;
            bool cell = false;
        };
        std::vector<Frame> stack;
        stack.push_back({root, 0, m_base});
        while (!stack.empty()) {
            // This reference is invalid once the stack is pushed to or popped, so nothing may use
            // it after either.
            Frame& top = stack.back();
            const GumboVector& children = top.node->v.element.children;
            if (top.next >= children.length) {
                // A closing block only asks for a break. Nested ends therefore merge,
                // "<div><p>a</p></div>b" giving "a\nb", and a block at the very end leaves no
                // empty line. It is set before the cell check, so a cell shown as a block gets a
                // break and no space.
                if (top.block)
                    m_pendingBreak = true;
                if (top.cell)
                    separateCell(top.format);
                stack.pop_back();
                continue;
            }
            // The index moves on before the child is pushed, so the walk resumes at the next
            // sibling.
            const auto* child = static_cast<const GumboNode*>(children.data[top.next++]);
            switch (child->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                text(child->v.text.text, top.format);
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                // Inheritance happens here: the child starts with a copy of its parent's format
                // and open changes only that copy.
                Frame frame{child, 0, top.format};
                if (open(child, frame.format, frame.block, frame.cell))
                    stack.push_back(std::move(frame));
                break;
            }
            default:
                break;
            }
        }
        // With 11 bad values, 8 are logged one by one and this line reports the other 3.
        if (m_problems > kMaxProblemLines)
            Log::write("[text] html: " + std::to_string(m_problems - kMaxProblemLines) +
                       " more bad attribute values ignored");
        m_out.unifyParagraphs();
        return std::move(m_out);
    }

private:
    static constexpr int kMaxProblemLines = 8;

    void problem(std::string line) {
        if (++m_problems > kMaxProblemLines)
            return;
        // A line quotes a value from the page, which may be long: it is cut at a character.
        constexpr std::size_t kMaxLineBytes = 200;
        if (line.size() > kMaxLineBytes) {
            std::size_t cut = kMaxLineBytes;
            // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character
            // starts at byte 199, byte 200 is such a byte, so the cut moves back to 199 and drops
            // the character whole.
            while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
                --cut;
            line = line.substr(0, cut) + "...";
        }
        Log::write("[text] html: " + line);
    }

    /// Works out an element's format and flow. False when its content is not shown.
    bool open(const GumboNode* node, TextFormat& f, bool& block, bool& cell) {
        const std::string name = tagName(node);
        if (isOneOf(name, kSkippedTags))
            return false;
        if (name == "br") {
            lineBreak(f);
            return false;
        }
        block = isOneOf(name, kBlockTags) || name == "hr";
        cell = name == "td" || name == "th";

        // Later steps override earlier ones: first the tag's own look, then the style sheet, then
        // the font, textformat and align attributes.
        if (name == "b" || name == "strong" || isHeading(name))
            f.bold = true;
        else if (name == "i" || name == "em" || name == "cite" || name == "var" || name == "dfn")
            f.italic = true;
        else if (name == "u" || name == "ins")
            f.underline = true;
        else if (name == "li")
            f.bullet = true;
        else if (name == "center")
            f.align = TextAlign::Center;
        else if (name == "a") {
            // Without an href, or with an empty one, the element is no link and gets no underline.
            if (const char* href = attribute(node, "href"); href && *href) {
                f.url = href;
                f.underline = true;
            }
            if (const char* target = attribute(node, "target"))
                f.target = target;
        }

        // Stays empty unless a rule sets it; the last rule that does wins.
        std::optional<CssDisplay> display;
        if (m_sheet) {
            const auto applyStyle = [&](const std::string& selector) {
                if (const auto style = m_sheet->getStyle(selector)) {
                    f.mergeFrom(style->format);
                    if (style->display)
                        display = style->display;
                }
            };
            // The tag's rule goes before the class rules, so that classes override it.
            applyStyle(name);
            if (const char* classes = attribute(node, "class")) {
                const std::string list = classes;
                std::size_t pos = 0;
                // Applies classes in the order written: "big  red" looks up ".big", then ".red".
                // Their case is kept, unlike that of tag names.
                while (pos < list.size()) {
                    const auto start = list.find_first_not_of(" \t\r\n\f", pos);
                    if (start == std::string::npos)
                        break;
                    auto end = list.find_first_of(" \t\r\n\f", start);
                    if (end == std::string::npos)
                        end = list.size();
                    std::string selector = ".";
                    selector.append(list, start, end - start);
                    applyStyle(selector);
                    pos = end;
                }
            }
        }

        if (name == "font")
            readFontAttributes(node, f);
        else if (name == "textformat")
            readTextFormatAttributes(node, f);
        // At this point block still reflects the tag alone, so align is read on a paragraph the
        // sheet makes inline, but not on a span it makes a block.
        if (block) {
            if (const char* align = attribute(node, "align")) {
                if (const auto a = alignFrom(align))
                    f.align = a;
                else
                    problem("ignored align='" + std::string(align) + "' on <" + name + ">");
            }
        }

        // Returns before blockStart, so a hidden element leaves no break behind.
        if (display == CssDisplay::None)
            return false;
        if (display)
            block = *display == CssDisplay::Block;
        // No frame means read never sees this element close, so the break after it is requested
        // here. "a<hr>b" becomes "a\n\nb": one break on opening, one taken by the "b".
        if (isOneOf(name, kVoidTags)) {
            if (block) {
                blockStart(f);
                m_pendingBreak = true;
            }
            return false;
        }
        if (block)
            blockStart(f);
        // An element opened after a block ended belongs to the next paragraph, not the empty one.
        if (m_paragraphEmpty && !m_pendingBreak)
            m_hint = f;
        return true;
    }

    // A value that cannot be read is reported and the inherited one stays.
    void readFontAttributes(const GumboNode* node, TextFormat& f) {
        if (const char* face = attribute(node, "face")) {
            if (const std::string_view v = trimmed(face); !v.empty())
                f.font = std::string(v);
        }
        if (const char* size = attribute(node, "size")) {
            // A sign makes the size relative to the inherited one: "+2" on 12 gives 14, while "20"
            // simply sets 20.
            const std::string_view v = trimmed(size);
            const auto number = parseLength(v);
            if (!number || *number > 10000 || *number < -10000)
                problem("ignored size='" + std::string(size) + "' on <font>");
            else if (v.starts_with('+') || v.starts_with('-'))
                f.size = f.size.value_or(12) + *number;
            else
                f.size = *number;
        }
        if (const char* color = attribute(node, "color")) {
            if (const auto rgb = parseColor(color))
                f.color = *rgb;
            else
                problem("ignored color='" + std::string(color) + "' on <font>");
        }
        if (const char* spacing = attribute(node, "letterspacing")) {
            if (const auto v = parseLength(spacing))
                f.letterSpacing = *v;
            else
                problem("ignored letterspacing='" + std::string(spacing) + "' on <font>");
        }
    }

    // The order of the reads counts, not that of the attributes: blockindent adds to the left
    // margin, so it must follow leftmargin, which replaces it. A leftmargin of 10 with a
    // blockindent of 5 gives 15.
    void readTextFormatAttributes(const GumboNode* node, TextFormat& f) {
        const auto read = [&](const char* name, std::optional<double>& field, bool add) {
            const char* value = attribute(node, name);
            if (!value)
                return;
            if (const auto v = parseLength(value))
                field = add ? field.value_or(0) + *v : *v;
            else
                problem("ignored " + std::string(name) + "='" + value + "' on <textformat>");
        };
        read("leading", f.leading, false);
        read("leftmargin", f.leftMargin, false);
        read("rightmargin", f.rightMargin, false);
        read("indent", f.indent, false);
        read("blockindent", f.leftMargin, true);
    }

    // When breaks are ignored the paragraph state is left alone, so "a<br>b" reads as "ab".
    void emitBreak(const TextFormat& current) {
        if (m_options.breaks == Breaks::Ignore)
            return;
        // The break belongs to the paragraph it ends: it takes the format of the last character
        // there, or the hint if there is none. The hint is then reset for the new paragraph.
        m_out.append("\n", m_paragraphEmpty ? m_hint : m_lastFormat);
        m_paragraphEmpty = true;
        m_hint = current;
        m_pendingSpace = false;
    }

    // Every write of content passes through here first, so a noted block end becomes exactly one
    // request for a break.
    void takePendingBreak(const TextFormat& current) {
        if (m_pendingBreak) {
            m_pendingBreak = false;
            emitBreak(current);
        }
    }

    // Asks for at most one break, and for none when the paragraph is already empty. Blocks opening
    // inside each other, or at the start of the text, thus add no blank lines.
    void blockStart(const TextFormat& f) {
        if (m_pendingBreak)
            takePendingBreak(f);
        else if (!m_paragraphEmpty)
            emitBreak(f);
        m_pendingSpace = false;
    }

    // Adds its own break on top of a pending one: "<p>a</p><br>b" gives "a\n\nb".
    void lineBreak(const TextFormat& f) {
        takePendingBreak(f);
        emitBreak(f);
    }

    // Text and spaces go out through here to keep the flags and m_lastFormat in step; emitBreak
    // writes directly, as a break must leave the paragraph empty.
    void append(std::string_view s, const TextFormat& f) {
        takePendingBreak(f);
        m_out.append(s, f);
        m_paragraphEmpty = false;
        m_lastFormat = f;
    }

    // When condensing, the space waits for the next word, so cells "a" and "b" give "a b" and the
    // row's last cell leaves nothing trailing.
    void separateCell(const TextFormat& f) {
        if (m_paragraphEmpty || m_pendingBreak)
            return;
        if (m_options.whiteSpace == WhiteSpace::Condense) {
            m_pendingSpace = true;
            m_spaceFormat = f;
        } else {
            append(" ", f);
        }
    }

    void text(std::string_view s, const TextFormat& f) {
        if (m_options.whiteSpace == WhiteSpace::Condense) {
            condensedText(s, f);
            return;
        }
        std::size_t pos = 0;
        // The bound includes the size itself, so text ending in a line break takes one more turn
        // with an empty piece and leaves by the break below.
        while (pos <= s.size()) {
            const auto end = s.find_first_of("\r\n", pos);
            const std::string_view piece = s.substr(pos, end == std::string_view::npos ? end : end - pos);
            if (!piece.empty())
                append(piece, f);
            if (end == std::string_view::npos)
                break;
            lineBreak(f);
            // A "\r\n" pair is skipped as one, so it makes a single break.
            pos = end + (s.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
    }

    // Turns each run of white space into one space, even across elements: in "a <b> b</b>" the
    // second space finds one pending already. White space at the start of a paragraph is dropped.
    void condensedText(std::string_view s, const TextFormat& f) {
        // All of these are single ASCII bytes, so a search never splits a UTF-8 character. The
        // no-break space is not among them and is kept as text.
        constexpr std::string_view kWhite = " \t\r\n\f";
        std::size_t pos = 0;
        while (pos < s.size()) {
            if (kWhite.find(s[pos]) != std::string_view::npos) {
                pos = s.find_first_not_of(kWhite, pos);
                if (!m_paragraphEmpty && !m_pendingSpace) {
                    m_pendingSpace = true;
                    m_spaceFormat = f;
                }
                if (pos == std::string_view::npos)
                    return;
                continue;
            }
            auto end = s.find_first_of(kWhite, pos);
            if (end == std::string_view::npos)
                end = s.size();
            // A space seen between two blocks is not written, since the break that append is about
            // to emit takes its place.
            if (m_pendingSpace && !m_pendingBreak)
                append(" ", m_spaceFormat);
            m_pendingSpace = false;
            append(s.substr(pos, end - pos), f);
            pos = end;
        }
    }

    // Not owned and may be null; it must outlive the Reader.
    const StyleSheet* m_sheet;
    HtmlOptions m_options;
    TextFormat m_base;
    TextFormat m_hint;       ///< the format of an empty paragraph's break
    TextFormat m_lastFormat; ///< the format of the last character written
    // Where the pending space was noted, so it keeps that format even if the next word has
    // another.
    TextFormat m_spaceFormat;
    StyledText m_out;
    // Describes what is already written, so it stays false while a break is pending.
    bool m_paragraphEmpty = true;
    bool m_pendingBreak = false; ///< a block ended: the next content starts a new paragraph
    bool m_pendingSpace = false;
    int m_problems = 0;
};

} // namespace

// The checks run from cheap to costly, and nullopt means the markup was refused or gave no body.
// Empty markup is no failure: it gives empty text in the base format.
std::optional<StyledText> readHtml(std::string_view html, const TextFormat& base, const StyleSheet* sheet,
                                   HtmlOptions options) {
    if (html.empty())
        return StyledText(std::string(), base);
    if (html.size() > kMaxHtmlBytes) {
        Log::write("[text] html: " + std::to_string(html.size()) + " bytes is more than the " +
                   std::to_string(kMaxHtmlBytes) + " read");
        return std::nullopt;
    }
    if (!g_utf8_validate(html.data(), static_cast<gssize>(html.size()), nullptr)) {
        Log::write("[text] html: the text is not UTF-8 (or holds a NUL byte)");
        return std::nullopt;
    }
    // The parser's time grows with the depth each tag is read at: measured first, as it will nest.
    if (const HtmlCost cost = HtmlCost::of(html, kMaxDepth, kMaxHtmlWork); cost.depth > kMaxDepth) {
        // The limit is named instead of the measured depth, because measuring stops early and its
        // figure is only a lower bound.
        Log::write("[text] html: tags nest more than " + std::to_string(kMaxDepth) + " deep; not read");
        return std::nullopt;
    } else if (cost.work > kMaxHtmlWork) {
        Log::write("[text] html: reading it would take more than " + std::to_string(kMaxHtmlWork) +
                   " steps (tags deep inside others, or many attributes); not read");
        return std::nullopt;
    }
    // Read as the body of a whole document: gumbo's fragment mode stops the process on an
    // assertion for some markup ("<svg><head><title><select><select></body>"), its document
    // mode does not, and a body start puts the markup where a fragment of a body would be.
    const std::string document = "<body>" + std::string(html);
    GumboOptions gumboOptions = kGumboDefaultOptions;
    // Parse errors are not collected, as nothing here reads them.
    gumboOptions.max_errors = 0;
    // The tree points back into document, which tagName reads for unknown tags, so document must
    // live until the walk is done.
    std::unique_ptr<GumboOutput, GumboDeleter> output(
        gumbo_parse_with_options(&gumboOptions, document.data(), document.size()),
        GumboDeleter{&gumboOptions});
    const GumboNode* body = output ? bodyOf(output->root) : nullptr;
    if (!body) {
        Log::write("[text] html: the parser gave no body");
        return std::nullopt;
    }
    return Reader(sheet, options, base).read(body);
}

} // namespace rt::text
