#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game::crosspromo::locutf8 {

/// The code points of `text` as UTF-8 pieces, one piece per code point. Bytes that are not
/// UTF-8 come out one byte per piece, so nothing is lost.
std::vector<std::string_view> codePoints(std::string_view text);

/// Number of code points ("characters") in `text`.
std::size_t length(std::string_view text);

/// `text` without its last code point.
std::string_view withoutLast(std::string_view text);

/// Every letter in capitals / in small letters (simple Unicode case mapping, independent of
/// the process locale). Anything that is not valid UTF-8 is returned unchanged.
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);

/// The first letter of the first word in capitals; the other letters are left alone. A word
/// is what follows a space (or the start) and is not a space.
std::string upperFirst(std::string_view text);

/// The first letter of every word in capitals; the other letters are left alone.
std::string upperFirstOfEveryWord(std::string_view text);

} // namespace game::crosspromo::locutf8
