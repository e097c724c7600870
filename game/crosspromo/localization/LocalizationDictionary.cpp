/*
 * Turns language file bytes into a table of texts and answers lookups from it. A file is first
 * checked and stripped of its byte-order mark, then parsed line by line into the table. The
 * fallback is a second dictionary of the same type, asked when this one has no text.
 */
#include "game/crosspromo/localization/LocalizationDictionary.h"

#include "game/crosspromo/localization/LocUtf8.h"
#include "runtime/core/Log.h"
#include "runtime/io/Utf8.h"

#include <algorithm>

namespace game::crosspromo {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::optional<std::string> LocalizationDictionary::getTxt(std::string_view key) const {
    const auto it = _dic.find(key);
    // An empty text counts as absent, so "KEY=" falls through to the fallback.
    if (it != _dic.end() && !it->second.empty())
        return it->second;
    rt::Log::write(std::string(errMsg) + "::getTxt text is absent: " + std::string(key));
    if (_reserveDictionary)
        return _reserveDictionary->getTxt(key);
    return std::nullopt;
}

std::string LocalizationDictionary::textOfFile(const LocDataFile& file) {
    std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    // The whole file is rejected on one malformed sequence; parsing the empty result leaves an
    // empty table.
    if (!rt::io::isValidUtf8(text)) {
        rt::Log::write(std::string(errMsg) + "the data file " + std::string(file.name) +
                       " is not UTF-8 text");
        return {};
    }
    return std::string(text);
}

void LocalizationDictionary::parseAndFillDic(std::string_view fileText) {
    _dic.clear();
    int lineNumber = 0;
    std::size_t start = 0;
    // A final LF yields one more, empty line, which the length check drops; start then passes the
    // size and ends the loop.
    while (start <= fileText.size()) {
        std::size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos)
            end = fileText.size();
        const std::string_view line = fileText.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        // Also guarantees that front() below has a character to read.
        if (locutf8::length(line) <= 4)
            continue;
        if (line.front() == '/' || line.front() == ' ')
            continue;
        const std::size_t sign = line.find('=');
        if (sign == std::string_view::npos) {
            rt::Log::write(std::string(errMsg) + "sign '=' not exist in line:" + std::to_string(lineNumber));
            continue;
        }
        // The last character is the line's CR.
        std::string text(locutf8::withoutLast(line.substr(sign + 1)));
        // The line "PLAY=Go\now" plus CR gives the key "PLAY" and the text "Go" and "now" on two
        // lines.
        std::replace(text.begin(), text.end(), '\\', '\n');
        _dic.insert_or_assign(std::string(line.substr(0, sign)), std::move(text));
    }
}

void LocalizationDictionary::reserveDictionary(const LocDataFile& file) {
    if (!_reserveDictionary)
        _reserveDictionary = std::make_unique<LocalizationDictionary>();
    // A repeated call replaces the earlier fallback texts rather than adding to them.
    _reserveDictionary->parseAndFillDic(textOfFile(file));
}

} // namespace game::crosspromo
