/*
 * Parses CSS text into a map from lower-case selector to style, and answers lookups from that map.
 * parseCSS limits the input, removes comments, then cuts the text into rules at the braces.
 * readDeclarations turns each rule body into one style, which is merged into the entry of each
 * valid selector in the rule's list. A bad declaration or selector is logged and passed over, and
 * makes the result false; a missing brace ends the reading, but rules already stored stay.
 */
#include "runtime/text/StyleSheet.h"

#include "runtime/core/Log.h"
#include "runtime/text/CssValue.h"

#include <algorithm>
#include <cctype>

namespace rt {

namespace {

// Counted before comments are removed, so they use up the allowance too.
constexpr std::size_t kMaxCssBytes = 256 * 1024;

// Map keys and lookups both go through here, which is what makes selectors case-insensitive. The
// lambda takes unsigned char because std::tolower is undefined for negative values other than EOF.
std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string withoutComments(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    std::size_t i = 0;
    while (i < css.size()) {
        // Near the end of the text compare sees fewer than two characters and simply doesn't
        // match.
        if (css.compare(i, 2, "/*") == 0) {
            const auto close = css.find("*/", i + 2);
            if (close == std::string_view::npos)
                break;
            i = close + 2;
            out += ' ';
            continue;
        }
        out += css[i++];
    }
    return out;
}

// Accepts an optional leading dot followed by at least one letter, digit, '-' or '_'. So "h1" and
// ".note" pass, while ".", "p a" and "a:hover" fail.
bool validSelector(std::string_view s) {
    if (s.empty())
        return false;
    std::size_t start = s[0] == '.' ? 1 : 0;
    if (start == s.size())
        return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(start), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// Removes quotes but keeps commas and letter case: "Open Sans", serif becomes Open Sans, serif.
std::string familyList(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c != '"' && c != '\'')
            out += c;
    }
    return std::string(text::trimmed(out));
}

} // namespace

bool StyleSheet::readDeclarations(std::string_view block, CssStyle& style) const {
    bool clean = true;
    std::size_t pos = 0;
    // The last declaration needs no ';'. When none is found, end becomes the block's size and pos
    // moves one past it, which stops the loop.
    while (pos <= block.size()) {
        auto end = block.find(';', pos);
        if (end == std::string_view::npos)
            end = block.size();
        const std::string_view declaration = text::trimmed(block.substr(pos, end - pos));
        pos = end + 1;
        if (declaration.empty())
            continue;
        // Splits at the first colon; later ones stay in the value.
        const auto colon = declaration.find(':');
        if (colon == std::string_view::npos) {
            Log::write("[text] style sheet: skipped a declaration without ':': " + std::string(declaration));
            clean = false;
            continue;
        }
        const std::string name = lowered(text::trimmed(declaration.substr(0, colon)));
        // The raw value keeps its case for font names and log lines; keywords, lengths and colours
        // are read from the lowered copy.
        const std::string_view rawValue = text::trimmed(declaration.substr(colon + 1));
        const std::string value = lowered(rawValue);
        TextFormat& f = style.format;
        // Stays true for a property no branch below handles, so unknown names pass without a log
        // line or a false result.
        bool understood = true;
        if (name == "font-family") {
            f.font = familyList(rawValue);
            understood = !f.font->empty();
        } else if (name == "font-size") {
            const auto size = text::parseLength(value);
            // A size of zero or less is refused, leaving the field unset so that it can't override
            // another style.
            understood = size && *size > 0;
            if (understood)
                f.size = *size;
        } else if (name == "color") {
            const auto color = text::parseColor(value);
            understood = color.has_value();
            if (understood)
                f.color = *color;
        } else if (name == "font-weight") {
            // Numeric weights become a yes or no at 600: 700 is bold, 500 is not.
            if (value == "bold" || value == "bolder")
                f.bold = true;
            else if (value == "normal" || value == "lighter")
                f.bold = false;
            else if (const auto weight = text::parseLength(value))
                f.bold = *weight >= 600;
            else
                understood = false;
        } else if (name == "font-style") {
            understood = value == "italic" || value == "oblique" || value == "normal";
            if (understood)
                f.italic = value != "normal";
        } else if (name == "text-decoration") {
            // Any value without "underline" stores false rather than leaving the field unset, so
            // "none" can override an underline from elsewhere.
            f.underline = value.find("underline") != std::string::npos;
        } else if (name == "text-align") {
            if (value == "left" || value == "start")
                f.align = TextAlign::Left;
            else if (value == "center")
                f.align = TextAlign::Center;
            else if (value == "right" || value == "end")
                f.align = TextAlign::Right;
            else if (value == "justify")
                f.align = TextAlign::Justify;
            else
                understood = false;
        } else if (name == "margin-left" || name == "margin-right" || name == "text-indent" ||
                   name == "leading" || name == "letter-spacing") {
            // These five share one parse and differ in the field they fill. Unlike font-size,
            // there is no range check here.
            const auto length = text::parseLength(value);
            understood = length.has_value();
            if (understood) {
                if (name == "margin-left")
                    f.leftMargin = *length;
                else if (name == "margin-right")
                    f.rightMargin = *length;
                else if (name == "text-indent")
                    f.indent = *length;
                else if (name == "leading")
                    f.leading = *length;
                else
                    f.letterSpacing = *length;
            }
        } else if (name == "display") {
            if (value == "none")
                style.display = CssDisplay::None;
            else if (value == "block" || value == "list-item")
                style.display = CssDisplay::Block;
            else if (value == "inline")
                style.display = CssDisplay::Inline;
            else
                understood = false;
        }
        if (!understood) {
            Log::write("[text] style sheet: skipped " + name + " with the value '" + std::string(rawValue) +
                       "'");
            clean = false;
        }
    }
    return clean;
}

bool StyleSheet::parseCSS(std::string_view css) {
    bool clean = true;
    if (css.size() > kMaxCssBytes) {
        Log::write("[text] style sheet: " + std::to_string(css.size()) +
                   " bytes is too long, read the first " + std::to_string(kMaxCssBytes));
        css = css.substr(0, kMaxCssBytes);
        clean = false;
    }
    // Owns the characters that rest, selectors and body point into, so it must outlive the loop.
    const std::string text = withoutComments(css);
    std::string_view rest = text;
    while (!text::trimmed(rest).empty()) {
        const auto open = rest.find('{');
        if (open == std::string_view::npos) {
            Log::write("[text] style sheet: skipped trailing text without '{': " +
                       std::string(text::trimmed(rest)).substr(0, 80));
            return false;
        }
        const auto close = rest.find('}', open);
        if (close == std::string_view::npos) {
            Log::write("[text] style sheet: a rule has no closing '}' and was skipped");
            return false;
        }
        const std::string_view selectors = rest.substr(0, open);
        const std::string_view body = rest.substr(open + 1, close - open - 1);
        rest = rest.substr(close + 1);
        // The previous rule ended at its first '}', so another one here is surplus. In
        // "a{color:red}} b{color:blue}" the second selector text is "} b", from which the loop
        // below takes "b".
        if (selectors.find('}') != std::string_view::npos) {
            Log::write("[text] style sheet: skipped a stray '}'");
            clean = false;
        }

        CssStyle parsed;
        // The call stands left of && so that it runs even when clean is already false; swapped,
        // one error would leave later rule bodies unread.
        clean = readDeclarations(body, parsed) && clean;
        std::size_t pos = 0;
        while (pos <= selectors.size()) {
            auto comma = selectors.find(',', pos);
            if (comma == std::string_view::npos)
                comma = selectors.size();
            // An empty piece, as in "a,,b", fails validSelector and makes the result false,
            // whereas empty declarations are passed over quietly.
            std::string_view selector = text::trimmed(selectors.substr(pos, comma - pos));
            // A stray '}' before the selector (a broken earlier rule) is not part of it.
            if (const auto brace = selector.rfind('}'); brace != std::string_view::npos)
                selector = text::trimmed(selector.substr(brace + 1));
            pos = comma + 1;
            if (!validSelector(selector)) {
                Log::write("[text] style sheet: skipped the selector '" + std::string(selector) +
                           "' (only one tag or one .class is read)");
                clean = false;
                continue;
            }
            // Creates the entry if it is new, so a rule with an empty body still registers its
            // selector. Merging keeps earlier fields: "p{color:red} p{font-size:12px}" leaves p
            // with both.
            CssStyle& target = m_styles[lowered(selector)];
            target.format.mergeFrom(parsed.format);
            if (parsed.display)
                target.display = parsed.display;
        }
    }
    return clean;
}

// Overwrites the whole entry, where parseCSS merges, and doesn't check the selector's form.
void StyleSheet::setStyle(std::string_view selector, CssStyle style) {
    m_styles[lowered(selector)] = std::move(style);
}

// Returns a copy, so later changes to the sheet don't reach it.
std::optional<CssStyle> StyleSheet::getStyle(std::string_view selector) const {
    const auto it = m_styles.find(lowered(selector));
    if (it == m_styles.end())
        return std::nullopt;
    return it->second;
}

// Names come out in lower case and in the map's byte order, which puts ".note" before "a".
std::vector<std::string> StyleSheet::styleNames() const {
    std::vector<std::string> names;
    names.reserve(m_styles.size());
    for (const auto& [name, style] : m_styles)
        names.push_back(name);
    return names;
}

} // namespace rt
