#pragma once

#include "runtime/text/TextFormat.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

/// How an element takes part in the flow of an HTML text.
enum class CssDisplay { Inline, Block, None };

/// One rule of a style sheet: the format it gives and, optionally, how the element flows.
struct CssStyle {
    TextFormat format;
    std::optional<CssDisplay> display;
    friend bool operator==(const CssStyle&, const CssStyle&) = default;
};

/// Styles for the HTML of text fields, by tag ("a", "p", "h1") and by class (".note").
///
/// The subset read: selectors that are one tag or one class (lists with commas allowed);
/// properties font-family, font-size, color, font-weight, font-style, text-decoration,
/// text-align, margin-left, margin-right, text-indent, leading, letter-spacing and display.
/// Names are case-insensitive. Other properties are ignored, as a browser does.
class StyleSheet {
public:
    /// Reads rules from CSS text; a later rule for the same selector adds to (and overrides)
    /// an earlier one. Returns false when something had to be skipped (each skip is logged);
    /// the good rules are kept either way.
    [[nodiscard]] bool parseCSS(std::string_view css);

    /// Replaces the style of a selector ("a", ".note").
    void setStyle(std::string_view selector, CssStyle style);
    /// The style of a selector, if any.
    std::optional<CssStyle> getStyle(std::string_view selector) const;
    /// Every selector with a style, in name order.
    std::vector<std::string> styleNames() const;
    void clear() { m_styles.clear(); }
    bool empty() const { return m_styles.empty(); }

private:
    bool readDeclarations(std::string_view block, CssStyle& style) const;

    std::map<std::string, CssStyle, std::less<>> m_styles;
};

} // namespace rt
