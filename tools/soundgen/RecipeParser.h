#pragma once

#include "tools/soundgen/Recipe.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt::soundgen {

/// A parsed recipe, or the reason there is none: "FILE:LINE: what is wrong".
struct ParseResult {
    std::optional<Recipe> recipe;
    std::string error;
};

/// Reads the sound recipe format (documented in docs/sounds.md): one command a line,
/// `key=value` words, `#` comments.
class RecipeParser {
public:
    /// Parses the file; the sound's name is the file name without its extension. Files above
    /// 1 MiB are refused.
    static ParseResult parseFile(const std::filesystem::path& path);

    /// Parses recipe text; `file` labels the messages, `name` becomes the recipe's name.
    static ParseResult parseText(std::string_view text, const std::string& file, const std::string& name);
};

} // namespace rt::soundgen
