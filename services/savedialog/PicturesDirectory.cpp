/*
 * Decides which folder saved pictures go to, without creating it or checking that it exists.
 * `locate` tries the sources from most to least specific: the given data directory, the
 * XDG_PICTURES_DIR variable, the user-dirs.dirs file, and at last "Pictures" in the home folder.
 * Variables are read through the environment function passed in, though the home folder can also
 * come from the user database.
 */
#include "services/savedialog/PicturesDirectory.h"

#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace rt::services {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

std::optional<fs::path> absoluteVariable(const PicturesDirectory::Environment& environment,
                                         const char* name) {
    // Unset, empty and relative values are treated alike, so the caller moves on to its next
    // source.
    const auto value = environment(name);
    if (!value || value->empty() || value->front() != '/')
        return std::nullopt;
    return fs::path(*value).lexically_normal();
}

fs::path homeDirectory(const PicturesDirectory::Environment& environment) {
    if (auto home = absoluteVariable(environment, "HOME"))
        return *home;
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return fs::path(entry->pw_dir).lexically_normal();
    }
    // Last resort when neither source gives an absolute home; user 1000 gets "/tmp/home-1000".
    return fs::path("/tmp") / ("home-" + std::to_string(::getuid()));
}

/// The value of a line XDG_PICTURES_DIR="$HOME/Pictures" or XDG_PICTURES_DIR="/absolute".
std::optional<fs::path> picturesFromUserDirs(const fs::path& file, const fs::path& home) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Only the lines within the first bytes count: read no more than those, whatever the file holds.
    std::string text(kMaxUserDirsBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A full buffer alone does not prove a cut, since the file may be exactly 64 KiB long; peeking
    // for one more byte tells the two apart.
    if (text.size() == kMaxUserDirsBytes && in.peek() != std::char_traits<char>::eof()) {
        const auto lastEnd = text.rfind('\n'); // a line cut at the limit is not read
        text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string_view rest = line;
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        // The key includes the opening quote, so commented-out and unquoted lines do not match.
        if (!rest.starts_with(kKey))
            continue;
        rest.remove_prefix(kKey.size());
        const auto close = rest.find('"');
        if (close == std::string_view::npos)
            continue;
        std::string_view value = rest.substr(0, close);
        if (value.starts_with("$HOME")) {
            value.remove_prefix(5);
            // Refuses names that merely begin with "$HOME", such as "$HOMES/x".
            if (!value.empty() && value.front() != '/')
                continue;
            // The slashes must go: joining a path with an absolute one drops the left side, so
            // home / "/Pictures" would be "/Pictures".
            while (!value.empty() && value.front() == '/')
                value.remove_prefix(1);
            // The first usable line wins; a plain "$HOME" gives the home folder itself.
            return (home / fs::path(value)).lexically_normal();
        }
        if (!value.empty() && value.front() == '/')
            return fs::path(value).lexically_normal();
    }
    return std::nullopt;
}

} // namespace

fs::path PicturesDirectory::locate(const std::optional<fs::path>& dataDirectory,
                                   const Environment& environment) {
    if (dataDirectory) {
        std::error_code error;
        fs::path root = fs::absolute(*dataDirectory, error);
        // If the current directory cannot be determined, the path is used as it was given.
        if (error)
            root = *dataDirectory;
        return (root / "pictures").lexically_normal();
    }
    if (auto pictures = absoluteVariable(environment, "XDG_PICTURES_DIR"))
        return *pictures;
    const fs::path home = homeDirectory(environment);
    // XDG_CONFIG_HOME replaces the whole ".config" path, not just the home folder in it.
    const fs::path config = absoluteVariable(environment, "XDG_CONFIG_HOME").value_or(home / ".config");
    if (auto pictures = picturesFromUserDirs(config / "user-dirs.dirs", home))
        return *pictures;
    return home / "Pictures";
}

} // namespace rt::services
