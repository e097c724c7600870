#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

enum class TextAlign { Left, Center, Right, Justify };

/// The look of a run of text. Every field is optional: an unset field means "inherit" (from the
/// field's default format, the enclosing HTML element, or the built-in defaults).
///
/// Character fields: font, size, color, bold, italic, underline, url, target, letterSpacing.
/// Paragraph fields (always the same over a whole paragraph): align, leading, leftMargin,
/// rightMargin, indent, bullet. Sizes and distances are in pixels.
struct TextFormat {
    std::optional<std::string> font; ///< family name; "_sans", "_serif", "_typewriter" are generic
    std::optional<double> size;
    std::optional<std::uint32_t> color; ///< 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url; ///< link target of the run; empty means no link
    std::optional<std::string> target;
    std::optional<double> letterSpacing;

    std::optional<TextAlign> align;
    std::optional<double> leading; ///< extra space between lines
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent; ///< first line of each paragraph
    std::optional<bool> bullet;

    /// The built-in defaults, every field set: "_sans" 12 px black, left aligned, no margins.
    static TextFormat defaults();

    /// Sets every field that `over` sets; leaves the others.
    TextFormat& mergeFrom(const TextFormat& over);
    /// This format over `base`: fields set here win, the rest come from `base`.
    TextFormat over(const TextFormat& base) const;
    /// Only the character fields, or only the paragraph fields.
    TextFormat characterPart() const;
    TextFormat paragraphPart() const;
    /// Keeps a field only where `other` has the same value (unset where they differ).
    TextFormat& intersectWith(const TextFormat& other);
    /// True when no field is set.
    bool empty() const;

    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

} // namespace rt
