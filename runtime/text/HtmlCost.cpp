#include "runtime/text/HtmlCost.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rt::text {

namespace {

// What the parser does with an element, as far as its nesting goes.
enum Kind : std::uint16_t {
    Void = 1 << 0,       ///< never has content
    RawText = 1 << 1,    ///< its content is text up to its end tag (script, style, title, ...)
    Formatting = 1 << 2, ///< b, i, font, ...: opened again after a block closed it
    Special = 1 << 3,    ///< a stray end tag stops at it
    Scope = 1 << 4,      ///< bounds the search for an element "in scope"
    ClosesP = 1 << 5,    ///< opening it closes an open paragraph
    Marker = 1 << 6,     ///< formatting opened inside it is not reopened outside it
    Heading = 1 << 7,    ///< h1 to h6
    TableScope = 1 << 8, ///< bounds the search for table parts
    Foreign = 1 << 9,    ///< svg and math: what is inside may close itself with "/>"
};

const std::unordered_map<std::string_view, std::uint16_t>& kinds() {
    static const auto table = [] {
        std::unordered_map<std::string_view, std::uint16_t> t;
        const auto add = [&](std::uint16_t kind, std::initializer_list<std::string_view> names) {
            for (const auto name : names)
                t[name] |= kind;
        };
        add(Void, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
                   "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
        add(RawText, {"script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes"});
        add(Formatting, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong",
                         "tt", "u"});
        add(Special, {"address",
                      "applet",
                      "area",
                      "article",
                      "aside",
                      "base",
                      "basefont",
                      "bgsound",
                      "blockquote",
                      "body",
                      "br",
                      "button",
                      "caption",
                      "center",
                      "col",
                      "colgroup",
                      "dd",
                      "details",
                      "dir",
                      "div",
                      "dl",
                      "dt",
                      "embed",
                      "fieldset",
                      "figcaption",
                      "figure",
                      "footer",
                      "form",
                      "frame",
                      "frameset",
                      "h1",
                      "h2",
                      "h3",
                      "h4",
                      "h5",
                      "h6",
                      "head",
                      "header",
                      "hgroup",
                      "hr",
                      "html",
                      "iframe",
                      "img",
                      "input",
                      "keygen",
                      "li",
                      "link",
                      "listing",
                      "main",
                      "marquee",
                      "menu",
                      "meta",
                      "nav",
                      "noembed",
                      "noframes",
                      "noscript",
                      "object",
                      "ol",
                      "p",
                      "param",
                      "plaintext",
                      "pre",
                      "script",
                      "search",
                      "section",
                      "select",
                      "source",
                      "style",
                      "summary",
                      "table",
                      "tbody",
                      "td",
                      "template",
                      "textarea",
                      "tfoot",
                      "th",
                      "thead",
                      "title",
                      "tr",
                      "track",
                      "ul",
                      "wbr",
                      "xmp",
                      "mi",
                      "mo",
                      "mn",
                      "ms",
                      "mtext",
                      "annotation-xml",
                      "foreignobject",
                      "desc"});
        add(Scope, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "mi",
                    "mo", "mn", "ms", "mtext", "annotation-xml", "foreignobject", "desc"});
        add(ClosesP,
            {"address", "article", "aside",    "blockquote", "center",    "details", "dialog",  "dir",
             "div",     "dl",      "fieldset", "figcaption", "figure",    "footer",  "header",  "hgroup",
             "main",    "menu",    "nav",      "ol",         "p",         "search",  "section", "summary",
             "ul",      "pre",     "listing",  "form",       "h1",        "h2",      "h3",      "h4",
             "h5",      "h6",      "hr",       "xmp",        "plaintext", "li",      "dd",      "dt"});
        add(Marker, {"applet", "marquee", "object", "td", "th", "caption", "template"});
        add(Heading, {"h1", "h2", "h3", "h4", "h5", "h6"});
        add(TableScope, {"html", "table", "template"});
        add(Foreign, {"svg", "math"});
        return t;
    }();
    return table;
}

std::uint16_t kindOf(std::string_view name) {
    const auto& table = kinds();
    const auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

/// A step of the parser's look through its open elements for each character of text takes about
/// a sixteenth of the time of a step for a tag.
constexpr std::size_t kStepsPerTagStep = 16;

/// One tag as the tokenizer reads it.
struct Tag {
    std::string name; ///< in small letters
    std::string_view attributes;
    std::size_t attributeCount = 0;
    bool closing = false;
    bool selfClosing = false;
};

/// The parser's stack of open elements and its list of formatting elements, as far as nesting
/// needs them. Where the real parser's rules are not followed exactly, this side keeps more
/// elements open than the parser does, never fewer.
class Model {
public:
    std::size_t depth() const { return m_stack.size() + m_off.size(); }
    /// True when the current element is an SVG or MathML one whose content is not HTML again.
    bool inForeign() const {
        return !m_stack.empty() && m_stack.back().foreign && !isIntegrationPoint(m_stack.back());
    }

    /// Work the tag costs beyond its depth: the parser merges the attributes of every <html>
    /// and <body> tag into one element, comparing each with those it has.
    std::size_t extraWork(const Tag& tag) {
        if (tag.closing || (tag.name != "html" && tag.name != "body") || inForeign())
            return 0;
        m_rootAttributes += tag.attributeCount;
        return tag.attributeCount * m_rootAttributes;
    }

    void startTag(const Tag& tag) {
        const std::uint16_t kind = kindOf(tag.name);
        if (inForeign() || kind & Foreign) {
            // Inside SVG and MathML "/>" closes an element; a "<div/>" in HTML opens one.
            if (!tag.selfClosing)
                push(tag, kind, true);
            return;
        }
        if (tag.name == "html" || tag.name == "body" || tag.name == "head" || tag.name == "frameset")
            return;
        if (kind & Void) {
            if (tag.name == "hr")
                closeParagraph();
            else
                reopenFormatting();
            return;
        }
        if (tag.name == "li" || tag.name == "dd" || tag.name == "dt")
            closeListItem(tag.name);
        if (kind & ClosesP)
            closeParagraph();
        if ((kind & Heading) && !m_stack.empty() && (m_stack.back().kind & Heading))
            popFrom(m_stack.size() - 1);
        if (tag.name == "td" || tag.name == "th" || tag.name == "tr" || tag.name == "tbody" ||
            tag.name == "thead" || tag.name == "tfoot") {
            tableStart(tag, kind);
            return;
        }
        if (tag.name == "option" || tag.name == "optgroup") {
            if (!m_stack.empty() && m_stack.back().name == "option")
                popFrom(m_stack.size() - 1);
            if (tag.name == "optgroup" && !m_stack.empty() && m_stack.back().name == "optgroup")
                popFrom(m_stack.size() - 1);
        }
        if (tag.name == "button") {
            if (const auto at = inScope("button", Scope))
                popFrom(*at);
        }
        if (tag.name == "a") {
            if (const auto entry = lastFormatting("a"))
                formattingEnd(*entry, "a");
        }
        if (tag.name == "nobr" && inScope("nobr", Scope)) {
            if (const auto entry = lastFormatting("nobr"))
                formattingEnd(*entry, "nobr");
        }
        if (!(kind & (ClosesP | Heading)))
            reopenFormatting();
        if (kind & Formatting)
            keepThreeAlike(tag);
        push(tag, kind, false);
    }

    void endTag(const Tag& tag) {
        const std::uint16_t kind = kindOf(tag.name);
        if (!inForeign() && (kind & Formatting)) {
            if (const auto entry = lastFormatting(tag.name)) {
                formattingEnd(*entry, tag.name);
                return;
            }
        }
        if (!inForeign() && (kind & Special)) {
            std::optional<std::size_t> at;
            if (tag.name == "li")
                at = inScope("li", Scope, {"ol", "ul"});
            else if (tag.name == "p")
                at = inScope("p", Scope, {"button"});
            else if (kind & Heading)
                at = headingInScope();
            else if (tag.name == "table" || tag.name == "tr" || tag.name == "td" || tag.name == "th" ||
                     tag.name == "tbody" || tag.name == "thead" || tag.name == "tfoot" ||
                     tag.name == "caption")
                at = inScope(tag.name, TableScope);
            else
                at = inScope(tag.name, Scope);
            if (at && tag.name == "form")
                m_stack.erase(m_stack.begin() + std::ptrdiff_t(*at)); // what is open inside it stays open
            else if (at)
                popFrom(*at);
            return;
        }
        // Any other end tag closes the nearest open element of its name, unless a special one is nearer.
        for (std::size_t i = m_stack.size(); i-- > 0;) {
            if (m_stack[i].name == tag.name) {
                popFrom(i);
                return;
            }
            if (m_stack[i].kind & Special)
                return;
        }
    }

    /// Text reopens the formatting elements a block closed. Each character costs the parser a
    /// look through the open elements for the newest formatting one.
    std::size_t text(std::size_t bytes) {
        reopenFormatting();
        std::size_t newest = 0;
        std::uint64_t newestSeq = 0;
        for (std::size_t i = 0; i < m_stack.size(); ++i) {
            if (m_stack[i].listed && m_stack[i].seq > newestSeq) {
                newest = i + 1;
                newestSeq = m_stack[i].seq;
            }
        }
        return bytes * newest / kStepsPerTagStep;
    }

private:
    struct Node {
        std::string name;
        std::string_view attributes;
        std::uint64_t seq = 0;
        std::uint16_t kind = 0;
        bool listed = false; ///< in the list of formatting elements
        bool marker = false;
        bool foreign = false; ///< an SVG or MathML element
    };

    static bool isIntegrationPoint(const Node& node) {
        return node.name == "foreignobject" || node.name == "desc" || node.name == "title" ||
               node.name == "annotation-xml" || node.name == "mi" || node.name == "mo" || node.name == "mn" ||
               node.name == "ms" || node.name == "mtext";
    }

    void push(const Tag& tag, std::uint16_t kind, bool foreign) {
        m_stack.push_back(Node{tag.name, tag.attributes, ++m_seq, kind, !foreign && (kind & Formatting),
                               !foreign && (kind & Marker), foreign});
    }

    void pushImplied(std::string_view name) {
        m_stack.push_back(Node{std::string(name), {}, ++m_seq, kindOf(name)});
    }

    /// Pops the element at `index` and every one above it. Formatting elements stay listed (and
    /// are reopened by the next text), unless `keepTopListed` is false for the one at `index`;
    /// a marker takes the formatting opened inside it along.
    void popFrom(std::size_t index, bool keepTopListed = true) {
        std::vector<Node> listed;
        while (m_stack.size() > index) {
            Node node = std::move(m_stack.back());
            m_stack.pop_back();
            if (node.marker) {
                std::erase_if(m_off, [&](const Node& n) { return n.seq > node.seq; });
                std::erase_if(listed, [&](const Node& n) { return n.seq > node.seq; });
            }
            const bool dropped = !keepTopListed && m_stack.size() == index;
            if (node.listed && !dropped)
                listed.push_back(std::move(node));
        }
        // Popped newest first: merged into the list in the order they were opened.
        std::reverse(listed.begin(), listed.end());
        std::vector<Node> merged;
        merged.reserve(m_off.size() + listed.size());
        std::merge(std::make_move_iterator(m_off.begin()), std::make_move_iterator(m_off.end()),
                   std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()),
                   std::back_inserter(merged), [](const Node& a, const Node& b) { return a.seq < b.seq; });
        m_off = std::move(merged);
    }

    std::uint64_t lastMarker() const {
        for (std::size_t i = m_stack.size(); i-- > 0;) {
            if (m_stack[i].marker)
                return m_stack[i].seq;
        }
        return 0;
    }

    void reopenFormatting() {
        const std::uint64_t marker = lastMarker();
        std::vector<Node> kept;
        for (Node& node : m_off) {
            if (node.seq > marker)
                m_stack.push_back(std::move(node));
            else
                kept.push_back(std::move(node));
        }
        m_off = std::move(kept);
    }

    struct Entry {
        bool onStack = false;
        std::size_t index = 0;
        std::uint64_t seq = 0;
    };

    /// The newest listed formatting element of this name since the last marker.
    std::optional<Entry> lastFormatting(std::string_view name) const {
        const std::uint64_t marker = lastMarker();
        std::optional<Entry> best;
        for (std::size_t i = 0; i < m_stack.size(); ++i) {
            const Node& n = m_stack[i];
            if (n.listed && n.name == name && n.seq > marker && (!best || n.seq > best->seq))
                best = Entry{true, i, n.seq};
        }
        for (std::size_t i = 0; i < m_off.size(); ++i) {
            const Node& n = m_off[i];
            if (n.name == name && n.seq > marker && (!best || n.seq > best->seq))
                best = Entry{false, i, n.seq};
        }
        return best;
    }

    /// The end of a formatting element. When a block lies above it, the parser moves elements
    /// around without opening fewer of them; this side leaves them all open.
    void formattingEnd(const Entry& entry, std::string_view name) {
        if (!entry.onStack) {
            m_off.erase(m_off.begin() + std::ptrdiff_t(entry.index));
            return;
        }
        if (!inScope(name, Scope))
            return;
        for (std::size_t i = entry.index + 1; i < m_stack.size(); ++i) {
            if (m_stack[i].kind & Special)
                return;
        }
        popFrom(entry.index, false);
    }

    /// At most three alike formatting elements stay listed since the last marker.
    void keepThreeAlike(const Tag& tag) {
        const std::uint64_t marker = lastMarker();
        const auto alike = [&](const Node& n) {
            return n.listed && n.seq > marker && n.name == tag.name && n.attributes == tag.attributes;
        };
        const auto count = std::count_if(m_stack.begin(), m_stack.end(), alike) +
                           std::count_if(m_off.begin(), m_off.end(), [&](const Node& n) {
                               return n.seq > marker && n.name == tag.name && n.attributes == tag.attributes;
                           });
        if (count < 3)
            return;
        Node* oldest = nullptr;
        for (Node& n : m_stack) {
            if (alike(n) && (!oldest || n.seq < oldest->seq))
                oldest = &n;
        }
        const auto off = std::find_if(m_off.begin(), m_off.end(), [&](const Node& n) {
            return n.seq > marker && n.name == tag.name && n.attributes == tag.attributes;
        });
        if (off != m_off.end() && (!oldest || off->seq < oldest->seq))
            m_off.erase(off);
        else if (oldest)
            oldest->listed = false;
    }

    /// Where the nearest open `name` is, unless an element of the `bounds` kind (or one of
    /// `more`) comes first.
    std::optional<std::size_t> inScope(std::string_view name, std::uint16_t bounds,
                                       std::initializer_list<std::string_view> more = {}) const {
        for (std::size_t i = m_stack.size(); i-- > 0;) {
            const std::string& n = m_stack[i].name;
            if (n == name)
                return i;
            if ((m_stack[i].kind & bounds) || std::find(more.begin(), more.end(), n) != more.end())
                return std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<std::size_t> headingInScope() const {
        for (std::size_t i = m_stack.size(); i-- > 0;) {
            const std::uint16_t kind = m_stack[i].kind;
            if (kind & Heading)
                return i;
            if (kind & Scope)
                return std::nullopt;
        }
        return std::nullopt;
    }

    void closeParagraph() {
        if (const auto at = inScope("p", Scope, {"button"}))
            popFrom(*at);
    }

    /// A new list item closes the open one of its kind, unless a block other than a paragraph,
    /// div or address lies between.
    void closeListItem(std::string_view name) {
        const bool definition = name != "li";
        for (std::size_t i = m_stack.size(); i-- > 0;) {
            const std::string& n = m_stack[i].name;
            if (definition ? (n == "dd" || n == "dt") : n == "li") {
                popFrom(i);
                return;
            }
            if ((m_stack[i].kind & Special) && n != "address" && n != "div" && n != "p")
                return;
        }
    }

    /// Table parts close the open part of their kind, and rows and cells bring the row and body
    /// the parser adds around them.
    void tableStart(const Tag& tag, std::uint16_t kind) {
        const bool cell = tag.name == "td" || tag.name == "th";
        const bool row = tag.name == "tr";
        const bool inTable = inScope("table", TableScope).has_value();
        if (cell) {
            if (const auto at = inScope("td", TableScope))
                popFrom(*at);
            else if (const auto th = inScope("th", TableScope))
                popFrom(*th);
        } else if (row || inTable) {
            if (const auto at = inScope("tr", TableScope))
                popFrom(*at);
        }
        if (!row && !cell) {
            for (const std::string_view body : {"tbody", "thead", "tfoot"}) {
                if (const auto at = inScope(body, TableScope))
                    popFrom(*at);
            }
        }
        if (inTable) {
            const std::string_view top = m_stack.empty() ? std::string_view() : m_stack.back().name;
            if ((cell || row) && top == "table")
                pushImplied("tbody");
            if (cell && m_stack.back().name != "tr")
                pushImplied("tr");
        }
        push(tag, kind, false);
    }

    std::vector<Node> m_stack;
    std::vector<Node> m_off; ///< listed formatting elements that are not open, oldest first
    std::uint64_t m_seq = 0;
    std::size_t m_rootAttributes = 0;
};

/// Reads tags from markup the way the tokenizer finds them: comments, doctypes and the text
/// of script-like elements hold no tags. Where unsure it ends a comment or a text early, so it
/// sees every tag the parser sees, and perhaps a few more.
class Tags {
public:
    explicit Tags(std::string_view html) : m_html(html) {}

    /// The next tag, or none at the end. `textBefore` counts the bytes of text before it.
    std::optional<Tag> next(std::size_t& textBefore) {
        textBefore = 0;
        while (m_pos < m_html.size()) {
            const std::size_t lt = m_html.find('<', m_pos);
            if (lt == std::string_view::npos) {
                textBefore += m_html.size() - m_pos;
                m_pos = m_html.size();
                return std::nullopt;
            }
            textBefore += lt - m_pos;
            m_pos = lt + 1;
            const char c = at(m_pos);
            if (c == '!') {
                skipMarkupDeclaration();
            } else if (c == '?') {
                skipTo(">");
            } else if (c == '/' && isLetter(at(m_pos + 1))) {
                ++m_pos;
                if (auto tag = read(true))
                    return tag;
                return std::nullopt;
            } else if (c == '/') {
                skipTo(">");
            } else if (isLetter(c)) {
                if (auto tag = read(false))
                    return tag;
                return std::nullopt;
            } else {
                ++textBefore; // a lone '<' is text
            }
        }
        return std::nullopt;
    }

    /// Skips the text of a script-like element up to its end tag.
    void skipRawText(std::string_view name) {
        for (;;) {
            const std::size_t close = m_html.find("</", m_pos);
            if (close == std::string_view::npos) {
                m_pos = m_html.size();
                return;
            }
            std::size_t i = close + 2;
            std::size_t matched = 0;
            while (matched < name.size() && i < m_html.size() && lower(m_html[i]) == name[matched]) {
                ++i;
                ++matched;
            }
            const char after = at(i);
            if (matched == name.size() && (isSpace(after) || after == '/' || after == '>' || after == '\0')) {
                m_pos = close;
                return;
            }
            m_pos = close + 2;
        }
    }

    void skipToEnd() { m_pos = m_html.size(); }

private:
    char at(std::size_t i) const { return i < m_html.size() ? m_html[i] : '\0'; }

    void skipTo(std::string_view end) {
        const std::size_t found = m_html.find(end, m_pos);
        m_pos = found == std::string_view::npos ? m_html.size() : found + end.size();
    }

    void skipMarkupDeclaration() {
        if (m_html.compare(m_pos, 3, "!--") != 0) {
            skipTo(">");
            return;
        }
        m_pos += 3;
        // "<!-->" and "<!--->" end at once; otherwise the earliest of "-->" and "--!>".
        if (at(m_pos) == '>') {
            ++m_pos;
            return;
        }
        if (at(m_pos) == '-' && at(m_pos + 1) == '>') {
            m_pos += 2;
            return;
        }
        const std::size_t plain = m_html.find("-->", m_pos);
        const std::size_t bang = m_html.find("--!>", m_pos);
        const std::size_t end = std::min(plain, bang);
        m_pos = end == std::string_view::npos ? m_html.size() : end + (end == plain ? 3 : 4);
    }

    /// Reads a tag whose name starts at `m_pos`; none when the input ends inside it (the
    /// tokenizer drops such a tag, and nothing follows).
    std::optional<Tag> read(bool closing) {
        Tag tag;
        tag.closing = closing;
        while (m_pos < m_html.size() && !isSpace(m_html[m_pos]) && m_html[m_pos] != '/' &&
               m_html[m_pos] != '>')
            tag.name += lower(m_html[m_pos++]);
        const std::size_t attributesStart = m_pos;
        for (;;) {
            while (m_pos < m_html.size() && isSpace(m_html[m_pos]))
                ++m_pos;
            if (m_pos >= m_html.size())
                return std::nullopt;
            const char c = m_html[m_pos];
            if (c == '>') {
                tag.attributes = m_html.substr(attributesStart, m_pos - attributesStart);
                ++m_pos;
                return tag;
            }
            if (c == '/') {
                ++m_pos;
                if (at(m_pos) == '>') {
                    tag.selfClosing = true;
                    tag.attributes = m_html.substr(attributesStart, m_pos - 1 - attributesStart);
                    ++m_pos;
                    return tag;
                }
                continue;
            }
            // An attribute: a name (a leading '=' belongs to it), then perhaps '=' and a value.
            ++tag.attributeCount;
            ++m_pos;
            while (m_pos < m_html.size() && !isSpace(m_html[m_pos]) && m_html[m_pos] != '/' &&
                   m_html[m_pos] != '>' && m_html[m_pos] != '=')
                ++m_pos;
            while (m_pos < m_html.size() && isSpace(m_html[m_pos]))
                ++m_pos;
            if (at(m_pos) != '=')
                continue;
            ++m_pos;
            while (m_pos < m_html.size() && isSpace(m_html[m_pos]))
                ++m_pos;
            const char quote = at(m_pos);
            if (quote == '"' || quote == '\'') {
                const std::size_t close = m_html.find(quote, m_pos + 1);
                if (close == std::string_view::npos)
                    return std::nullopt;
                m_pos = close + 1;
            } else {
                while (m_pos < m_html.size() && !isSpace(m_html[m_pos]) && m_html[m_pos] != '>')
                    ++m_pos;
            }
        }
    }

    std::string_view m_html;
    std::size_t m_pos = 0;
};

} // namespace

HtmlCost HtmlCost::of(std::string_view html, int depthLimit, std::size_t workLimit) {
    HtmlCost cost;
    Model model;
    Tags tags(html);
    std::size_t textBefore = 0;
    for (;;) {
        auto tag = tags.next(textBefore);
        if (textBefore > 0)
            cost.work += model.text(textBefore);
        if (!tag || cost.work > workLimit)
            break;
        const bool isHtml = !model.inForeign() && !(kindOf(tag->name) & Foreign);
        cost.work += model.extraWork(*tag);
        if (tag->closing)
            model.endTag(*tag);
        else
            model.startTag(*tag);
        const std::size_t depth = model.depth();
        cost.depth = std::max(cost.depth, int(std::min<std::size_t>(depth, std::size_t(depthLimit) + 1)));
        cost.work += depth + tag->attributeCount * tag->attributeCount / 2;
        if (cost.depth > depthLimit || cost.work > workLimit)
            break;
        if (!tag->closing && isHtml) {
            if (tag->name == "plaintext")
                tags.skipToEnd();
            else if (kindOf(tag->name) & RawText)
                tags.skipRawText(tag->name);
        }
    }
    return cost;
}

} // namespace rt::text
