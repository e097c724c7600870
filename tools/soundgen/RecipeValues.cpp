/*
 * Turns the text of one recipe value into a number or a closed range. Text that fits neither form
 * gives nothing, never a partial result.
 */
#include "tools/soundgen/RecipeValues.h"

#include "tools/soundgen/NoteName.h"

#include <charconv>
#include <cmath>

namespace rt::soundgen {
namespace {

// A note name is tried first; text that is not one still gets its chance as a plain number.
std::optional<double> parseValue(std::string_view text, NoteNames notes) {
    if (notes == NoteNames::Accepted) {
        if (auto hz = noteFrequency(text)) {
            return hz;
        }
    }
    return parseNumber(text);
}

} // namespace

std::optional<double> parseNumber(std::string_view text) {
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // `from_chars` stops at the first character it cannot use, so "12x" leaves `end` short of
    // `last`. It also accepts "inf" and "nan", which the finite check turns away.
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Range> parseRange(std::string_view text, NoteNames notes) {
    // The first ".." splits the text, so single decimal points survive: "0.2..0.5" gives 0.2 and
    // 0.5. An empty side fails as a number.
    const auto dots = text.find("..");
    if (dots == std::string_view::npos) {
        const auto value = parseValue(text, notes);
        return value ? std::optional<Range>(Range::fixed(*value)) : std::nullopt;
    }
    const auto lo = parseValue(text.substr(0, dots), notes);
    const auto hi = parseValue(text.substr(dots + 2), notes);
    if (!lo || !hi || *lo > *hi) {
        return std::nullopt;
    }
    return Range{*lo, *hi};
}

} // namespace rt::soundgen
