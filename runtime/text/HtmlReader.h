#pragma once

#include "runtime/text/StyleSheet.h"
#include "runtime/text/StyledText.h"
#include "runtime/text/TextFormat.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace rt::text {

/// How white space and paragraph breaks of the HTML source are taken.
enum class WhiteSpace {
    Keep,    ///< spaces stay; a line end in the source is a paragraph break (as a classic text field)
    Condense ///< runs of white space become one space, as a browser shows them
};
enum class Breaks {
    Paragraphs, ///< p, br, li and the other blocks break lines (a multi-line field)
    Ignore      ///< everything runs on one line (a single-line field)
};

struct HtmlOptions {
    WhiteSpace whiteSpace = WhiteSpace::Keep;
    Breaks breaks = Breaks::Paragraphs;
};

/// Reads the HTML subset of text fields into styled text.
///
/// Tags: p, br, b/strong, i/em, u, font (face, size with +/− steps, color, letterspacing), a (href,
/// target; underlined), span and any tag by its style and class, li (a bullet; ul and ol only
/// group), h1 to h6 (bold paragraphs), div and the other block tags (paragraphs), textformat
/// (leading, leftmargin, rightmargin, indent); head, script, style and the like are skipped.
/// Styles apply in the order: inherited, the tag's own look, the sheet's rule for the tag, the
/// rules of its classes, the tag's attributes. A sheet rule with display none hides an element.
///
/// Returns none, with a log line that says why, for input that cannot be read safely: not UTF-8,
/// a NUL byte, longer than `kMaxHtmlBytes`, nested deeper than `kMaxDepth`, or costing the parser
/// more than `kMaxHtmlWork` steps (see `HtmlCost`), so that no page takes long to read. Broken but
/// harmless markup (unclosed or stray tags, bad attribute values) is read as browsers read it;
/// bad attribute values are logged and ignored.
std::optional<StyledText> readHtml(std::string_view html, const TextFormat& base, const StyleSheet* sheet,
                                   HtmlOptions options);

inline constexpr std::size_t kMaxHtmlBytes = 1024 * 1024;
inline constexpr int kMaxDepth = 400;
inline constexpr std::size_t kMaxHtmlWork = 4'000'000;

} // namespace rt::text
