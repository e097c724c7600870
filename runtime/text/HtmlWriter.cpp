#include "runtime/text/HtmlWriter.h"

#include <cstdio>

namespace rt::text {

namespace {

// Serves element text and attribute values alike, so the double quote is escaped too: attributes
// here are delimited by it. Other bytes, UTF-8 sequences included, pass through unchanged.
void escapeInto(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// Six significant digits without trailing zeros, so 12.0 gives 12 and 1.50 gives 1.5.
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

// The buffer holds exactly '#', six digits and the NUL. The mask keeps the value to six digits;
// 0xFF gives #0000FF.
std::string colour(std::uint32_t rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buffer;
}

const char* alignName(TextAlign a) {
    switch (a) {
    case TextAlign::Center:
        return "CENTER";
    case TextAlign::Right:
        return "RIGHT";
    case TextAlign::Justify:
        return "JUSTIFY";
    case TextAlign::Left:
        break;
    }
    return "LEFT";
}

// Must compare the same fields that openFont writes, or a change between runs would be lost.
bool sameFont(const TextFormat& a, const TextFormat& b) {
    return a.font == b.font && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing;
}

bool sameLink(const TextFormat& a, const TextFormat& b) {
    return a.url == b.url && a.target == b.target;
}

void openFont(std::string& out, const TextFormat& f) {
    out += "<FONT FACE=\"";
    escapeInto(out, f.font.value_or(""));
    out += "\" SIZE=\"" + number(f.size.value_or(12)) + "\" COLOR=\"" + colour(f.color.value_or(0)) +
           "\" LETTERSPACING=\"" + number(f.letterSpacing.value_or(0)) + "\">";
}

void openLink(std::string& out, const TextFormat& f) {
    if (f.url.value_or("").empty())
        return;
    out += "<A HREF=\"";
    escapeInto(out, *f.url);
    out += "\" TARGET=\"";
    escapeInto(out, f.target.value_or(""));
    out += "\">";
}

// Uses the same test as openLink, so a format without a URL gets neither tag and the pair stays
// balanced.
void closeLink(std::string& out, const TextFormat& f) {
    if (!f.url.value_or("").empty())
        out += "</A>";
}

/// Writes the characters [begin, end) of one paragraph.
void writeParagraphBody(std::string& out, const StyledText& text, std::size_t begin, std::size_t end) {
    const auto& runs = text.runs();
    const TextFormat* font = nullptr; // the open FONT, and the open A within it
    for (std::size_t r = 0; r < runs.size(); ++r) {
        // A run ends where the next begins, the last one at the end of the text.
        const std::size_t runEnd = r + 1 < runs.size() ? runs[r + 1].begin : text.text().size();
        // Clips the run to the paragraph: a run over bytes 0 to 10 in a paragraph from 4 to 7
        // yields 4 to 7.
        const std::size_t from = std::max(runs[r].begin, begin), to = std::min(runEnd, end);
        if (from >= to)
            continue;
        const TextFormat& f = runs[r].format;
        // The link lies inside FONT, so a font change closes the link first and reopens it within
        // the new FONT.
        if (!font || !sameFont(*font, f)) {
            if (font) {
                closeLink(out, *font);
                out += "</FONT>";
            }
            openFont(out, f);
            openLink(out, f);
        } else if (!sameLink(*font, f)) {
            closeLink(out, *font);
            openLink(out, f);
        }
        font = &f;
        const bool bold = f.bold.value_or(false), italic = f.italic.value_or(false),
                   underline = f.underline.value_or(false);
        out += bold ? "<B>" : "";
        out += italic ? "<I>" : "";
        out += underline ? "<U>" : "";
        escapeInto(out, std::string_view(text.text()).substr(from, to - from));
        out += underline ? "</U>" : "";
        out += italic ? "</I>" : "";
        out += bold ? "</B>" : "";
    }
    if (!font) {
        // An empty paragraph keeps its font, so its line keeps its height.
        openFont(out, text.formatAtByte(begin));
        out += "</FONT>";
        return;
    }
    closeLink(out, *font);
    out += "</FONT>";
}

} // namespace

std::string writeHtml(const StyledText& text) {
    std::string out;
    out.reserve(text.text().size() * 2 + 64);
    for (const auto& p : text.paragraphs()) {
        // An empty last paragraph begins at the text's size; formatAtByte then gives the last
        // character's format.
        const TextFormat& f = text.formatAtByte(p.begin);
        const double leading = f.leading.value_or(0), left = f.leftMargin.value_or(0),
                     right = f.rightMargin.value_or(0), indent = f.indent.value_or(0);
        const bool wrapped = leading != 0 || left != 0 || right != 0 || indent != 0;
        if (wrapped) {
            out += "<TEXTFORMAT LEADING=\"" + number(leading) + "\" LEFTMARGIN=\"" + number(left) +
                   "\" RIGHTMARGIN=\"" + number(right) + "\" INDENT=\"" + number(indent) + "\">";
        }
        const char* tag = f.bullet.value_or(false) ? "LI" : "P";
        out += std::string("<") + tag + " ALIGN=\"" + alignName(f.align.value_or(TextAlign::Left)) + "\">";
        writeParagraphBody(out, text, p.begin, p.end);
        out += std::string("</") + tag + ">";
        if (wrapped)
            out += "</TEXTFORMAT>";
    }
    return out;
}

} // namespace rt::text
