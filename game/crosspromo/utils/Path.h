#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game::crosspromo {

/// The cross-promotion service's addresses, from the build settings.
class Path {
public:
    /// The service base URL followed by "index.php?r=".
    static std::string url();
    /// The picture base URL followed by `name`; none (logged) when `name` is not a plain file
    /// name (letters, digits, '.', '_', '-', no "..") — the service names the file, never the place.
    static std::optional<std::string> icon(std::string_view name);
};

} // namespace game::crosspromo
