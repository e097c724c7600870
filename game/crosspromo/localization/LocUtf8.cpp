/*
 * Cuts UTF-8 text into code points and changes letter case with GLib's Unicode functions. Cutting
 * and counting share one step that measures the piece at a byte position; malformed bytes become
 * one-byte pieces, so the loops move forward on any input. The case functions validate the whole
 * text first, because decoding a piece relies on well-formed bytes.
 */
#include "game/crosspromo/localization/LocUtf8.h"

#include <glib.h>

namespace game::crosspromo::locutf8 {

namespace {

std::size_t pieceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t n = 1;
    // The lead byte announces the length: C3 A9 is one piece of 2 bytes, while C3 followed by 41
    // falls back to 1, so 41 starts the next piece.
    if ((lead & 0xE0) == 0xC0)
        n = 2;
    else if ((lead & 0xF0) == 0xE0)
        n = 3;
    else if ((lead & 0xF8) == 0xF0)
        n = 4;
    if (at + n > text.size())
        return 1;
    for (std::size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    }
    return n;
}

bool isValid(std::string_view text) {
    // Given an explicit length, GLib also rejects zero bytes, so a text containing one counts as
    // invalid.
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) != 0;
}

std::string encode(gunichar c) {
    char buffer[6];
    const int n = g_unichar_to_utf8(c, buffer);
    return std::string(buffer, static_cast<std::size_t>(n));
}

template <class Map>
std::string mapEach(std::string_view text, Map map) {
    if (!isValid(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    // GLib reads as many bytes as the lead byte announces and knows nothing of the view's end, so
    // this depends on the validation above.
    for (std::string_view piece : codePoints(text))
        out += encode(map(g_utf8_get_char(piece.data())));
    return out;
}

/// Capitalises the first letter of words; `everyWord` false stops after the first word.
std::string upperWordStarts(std::string_view text, bool everyWord) {
    if (!isValid(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    bool atWordStart = true;
    bool done = false;
    for (std::string_view piece : codePoints(text)) {
        if (piece == " ") {
            atWordStart = true;
            out += piece;
            continue;
        }
        if (atWordStart && !done) {
            out += encode(g_unichar_toupper(g_utf8_get_char(piece.data())));
            // The first character that is not a space uses up the capital, letter or not: in "1st"
            // the "s" stays small.
            done = !everyWord;
        } else {
            out += piece;
        }
        atWordStart = false;
    }
    return out;
}

} // namespace

std::vector<std::string_view> codePoints(std::string_view text) {
    std::vector<std::string_view> pieces;
    pieces.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = pieceLength(text, at);
        pieces.push_back(text.substr(at, n));
        at += n;
    }
    return pieces;
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += pieceLength(text, at))
        ++count;
    return count;
}

std::string_view withoutLast(std::string_view text) {
    if (text.empty())
        return text;
    // Ends as the start of the last piece, so a text of one code point gives an empty view.
    std::size_t last = 0;
    for (std::size_t at = 0; at < text.size(); at += pieceLength(text, at))
        last = at;
    return text.substr(0, last);
}

std::string toUpper(std::string_view text) {
    return mapEach(text, [](gunichar c) { return g_unichar_toupper(c); });
}

std::string toLower(std::string_view text) {
    return mapEach(text, [](gunichar c) { return g_unichar_tolower(c); });
}

std::string upperFirst(std::string_view text) {
    return upperWordStarts(text, false);
}

std::string upperFirstOfEveryWord(std::string_view text) {
    return upperWordStarts(text, true);
}

} // namespace game::crosspromo::locutf8
