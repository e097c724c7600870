/*
 * Turns outside text into a bounded form for a single log line.
 */
#include "runtime/io/LogText.h"

#include <algorithm>

namespace rt::io {

std::string printableForLog(std::string_view text, std::size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit) + 3);
    for (const char c : text.substr(0, limit)) {
        // The unsigned cast keeps UTF-8 bytes from 0x80 up, which a signed char would make
        // negative.
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    }
    if (text.size() > limit) {
        out += "...";
    }
    return out;
}

} // namespace rt::io
