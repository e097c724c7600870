#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace rt::services {

/// Where saved pictures go when no chooser asks the player.
class PicturesDirectory {
public:
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    /// With a data directory (the game's --data-dir): DIR/pictures, so that tests and demos
    /// never touch the user's files. Otherwise the user's pictures directory as xdg-user-dir
    /// names it: $XDG_PICTURES_DIR when it is absolute, else the XDG_PICTURES_DIR line of
    /// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Pictures. The directory may
    /// not exist yet.
    static std::filesystem::path locate(const std::optional<std::filesystem::path>& dataDirectory,
                                        const Environment& environment);
};

} // namespace rt::services
