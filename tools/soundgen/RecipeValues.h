#pragma once

#include "tools/soundgen/Recipe.h"

#include <optional>
#include <string_view>

namespace rt::soundgen {

/// Whether a value may be written as a note name in place of a number of Hz.
enum class NoteNames { Refused, Accepted };

/// A finite decimal number written in full ("0.25", "-6", "1e3"); nothing otherwise.
std::optional<double> parseNumber(std::string_view text);

/// A number, or a range "lo..hi" with lo <= hi; with `NoteNames::Accepted` either side may
/// be a note name ("C4..C5"). Nothing when the text is neither.
std::optional<Range> parseRange(std::string_view text, NoteNames notes);

} // namespace rt::soundgen
