#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt::io {

/// `text` as it may appear in a log line: at most `limit` bytes (then "..."), control
/// characters shown as '?'. Paths and keys can come from outside input.
std::string printableForLog(std::string_view text, std::size_t limit = 200);

} // namespace rt::io
