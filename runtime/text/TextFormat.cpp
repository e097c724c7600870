/*
 * Combines formats field by field, where a field may be unset. Merging, intersecting and copying a
 * part all expand the same field lists, so a new field must join one of them, and also
 * `defaults()`, which sets each field by hand.
 */
#include "runtime/text/TextFormat.h"

namespace rt {

// The two field families, so every operation below visits each field exactly once.
#define RT_TEXT_CHARACTER_FIELDS(F)                                                                          \
    F(font) F(size) F(color) F(bold) F(italic) F(underline) F(url) F(target) F(letterSpacing)
#define RT_TEXT_PARAGRAPH_FIELDS(F) F(align) F(leading) F(leftMargin) F(rightMargin) F(indent) F(bullet)
#define RT_TEXT_ALL_FIELDS(F) RT_TEXT_CHARACTER_FIELDS(F) RT_TEXT_PARAGRAPH_FIELDS(F)

TextFormat TextFormat::defaults() {
    TextFormat f;
    f.font = "_sans";
    f.size = 12;
    f.color = 0x000000;
    f.bold = false;
    f.italic = false;
    f.underline = false;
    // Empty but set, so that a format laid over the defaults comes out complete.
    f.url = "";
    f.target = "";
    f.letterSpacing = 0;
    f.align = TextAlign::Left;
    f.leading = 0;
    f.leftMargin = 0;
    f.rightMargin = 0;
    f.indent = 0;
    f.bullet = false;
    return f;
}

// Tests whether a field is set, not its value: a `bold` of false replaces true, and a size of 0
// replaces 12.
TextFormat& TextFormat::mergeFrom(const TextFormat& over) {
#define RT_MERGE(field)                                                                                      \
    if (over.field)                                                                                          \
        field = over.field;
    RT_TEXT_ALL_FIELDS(RT_MERGE)
#undef RT_MERGE
    return *this;
}

TextFormat TextFormat::over(const TextFormat& base) const {
    TextFormat result = base;
    result.mergeFrom(*this);
    return result;
}

TextFormat TextFormat::characterPart() const {
    TextFormat f;
#define RT_COPY(field) f.field = field;
    RT_TEXT_CHARACTER_FIELDS(RT_COPY)
    return f;
}

TextFormat TextFormat::paragraphPart() const {
    TextFormat f;
    RT_TEXT_PARAGRAPH_FIELDS(RT_COPY)
#undef RT_COPY
    return f;
}

// A set field differs from an unset one, so it is cleared as well. Once cleared, it stays unset
// through further intersections: sizes 12, 14, 12 end unset.
TextFormat& TextFormat::intersectWith(const TextFormat& other) {
#define RT_INTERSECT(field)                                                                                  \
    if (field != other.field)                                                                                \
        field.reset();
    RT_TEXT_ALL_FIELDS(RT_INTERSECT)
#undef RT_INTERSECT
    return *this;
}

// A field set to false, 0 or "" still counts as set.
bool TextFormat::empty() const {
    return *this == TextFormat{};
}

#undef RT_TEXT_ALL_FIELDS
#undef RT_TEXT_PARAGRAPH_FIELDS
#undef RT_TEXT_CHARACTER_FIELDS

} // namespace rt
