#pragma once

#include "game/crosspromo/localization/LocDataFile.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game::crosspromo {

/// A table from key to text, parsed from one language file, with a second dictionary to fall
/// back to for keys it lacks.
///
/// A language file is UTF-8 text split at LF. A line of 4 characters or fewer (its CR
/// included) is ignored; a line starting with "/" or a space is a comment; any other line is
/// "KEY=text" plus its CR: the key is everything before the first "=", the text everything
/// after it but the line's last character, with every backslash turned into a line break.
/// A later line with the same key replaces the earlier text; a line without "=" is logged.
class LocalizationDictionary {
public:
    /// The prefix of every diagnostic line.
    static constexpr std::string_view errMsg = "[!!!LOCALISATION ERROR!!!] ";

    LocalizationDictionary() = default;
    LocalizationDictionary(const LocalizationDictionary&) = delete;
    LocalizationDictionary& operator=(const LocalizationDictionary&) = delete;
    virtual ~LocalizationDictionary() = default;

    /// The text of `key` when this table has a non-empty one, else (after a diagnostic line)
    /// the fallback dictionary's; none when neither has it.
    std::optional<std::string> getTxt(std::string_view key) const;

    /// The bytes of a data file as text: UTF-8 with a leading byte-order mark skipped. A file
    /// that is not UTF-8 is logged and gives an empty text.
    static std::string textOfFile(const LocDataFile& file);

protected:
    /// Replaces the whole table with the entries of `fileText`.
    void parseAndFillDic(std::string_view fileText);

    /// Parses `file` into the fallback dictionary, creating it on first use.
    void reserveDictionary(const LocDataFile& file);

    /// The table in use, for consistency checks.
    const std::map<std::string, std::string, std::less<>>& dic() const { return _dic; }

private:
    std::map<std::string, std::string, std::less<>> _dic;
    std::unique_ptr<LocalizationDictionary> _reserveDictionary;
};

} // namespace game::crosspromo
