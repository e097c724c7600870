#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rt::install {

/// The folder of the game's read-only data: `art/`, `sounds/`, `settings/settings.json` and
/// `icon/sudsworth.svg`. Installed it is `share/sudsworth/` beside `bin/`; in a build tree the
/// build puts one at `share/sudsworth/` beside the game. Nothing of the source tree is compiled
/// into a program: every place is found from the program's own folder or named at run time.
class DataRoot {
public:
    /// The environment variable that names the data folder when `--data-root` does not.
    static constexpr const char* kEnvironmentVariable = "SUDSWORTH_DATA_ROOT";

    /// What a search is given. `find(Search)` reads nothing of the process itself, so tests can
    /// give every part; `Search::forThisProcess` fills them in for the running program.
    struct Search {
        std::optional<std::filesystem::path> commandLine;   ///< `--data-root DIR`
        std::optional<std::string> environment;             ///< the value of `kEnvironmentVariable`
        std::optional<std::filesystem::path> programFolder; ///< the folder of the running executable
        std::vector<std::string> required;                  ///< entries the folder must hold ("art", ...)

        /// A search for the running program: the environment variable and /proc/self/exe.
        static Search forThisProcess(const std::optional<std::string>& commandLine,
                                     std::vector<std::string> required);
    };

    /// What the game itself needs; the window icon is optional.
    static std::vector<std::string> gameEntries() { return {"art", "sounds", "settings/settings.json"}; }

    /// The places looked at from a program in `programFolder`, in order: `../share/sudsworth`
    /// (the game installed in `bin/`), `../../share/sudsworth` (a tool installed in
    /// `libexec/sudsworth/`, or built in `tools/NAME/`), `share/sudsworth` (the game in the build tree).
    static std::vector<std::filesystem::path> candidates(const std::filesystem::path& programFolder);

    /// The data folder: the command line's when given, else the environment's when set (neither
    /// falls back on anything else when it is wrong), else the first candidate that holds every
    /// required entry. None when there is no such folder; `problems` then says, a line each, what
    /// was looked for and each place looked at with what it lacks.
    static std::optional<DataRoot> find(const Search& search, std::vector<std::string>& problems);

    explicit DataRoot(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path art() const { return m_folder / "art"; }
    std::filesystem::path sounds() const { return m_folder / "sounds"; }
    std::filesystem::path settingsFile() const { return m_folder / "settings" / "settings.json"; }
    std::filesystem::path icon() const { return m_folder / "icon" / "sudsworth.svg"; }

private:
    std::filesystem::path m_folder;
};

} // namespace rt::install
