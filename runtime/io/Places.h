#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rt::io {

/// The directories the game may keep files in.
enum class Place {
    PrivateStorage, ///< the application's own storage, not shared with other programs
    Documents,      ///< the user's documents directory (shared between applications)
    Home,           ///< the user's home directory (shared between applications)
};

/// Where each place lies on this machine, and where the key-value stores are kept.
/// Built once at start-up, either from the environment (XDG on Linux) or entirely below one
/// data directory (the game's `--data-dir`), so tests and demos never touch the user's files.
class Places {
public:
    /// Looks up an environment variable; none when it is not set.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    /// The places of `applicationName` for the current user: private storage in
    /// $XDG_DATA_HOME/<name> (else ~/.local/share/<name>); documents from $XDG_DOCUMENTS_DIR,
    /// else the XDG_DOCUMENTS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents;
    /// home from $HOME (else the password database). Relative XDG values are ignored, as XDG
    /// asks. Stores go to <private storage>/stores. Nothing is created yet.
    static Places fromEnvironment(std::string_view applicationName,
                                  const Environment& environment = processEnvironment());

    /// Every place below `dataDirectory`: DIR/private, DIR/documents, DIR/home and the stores
    /// in DIR/stores. A relative directory is made absolute now.
    static Places belowDataDirectory(const std::filesystem::path& dataDirectory);

    /// The environment of this process.
    static Environment processEnvironment();

    /// The directory of `place` (absolute; it may not exist yet).
    const std::filesystem::path& directory(Place place) const;

    /// The directory of the key-value stores.
    const std::filesystem::path& storesDirectory() const { return m_stores; }

    /// `relative` (parts separated by "/") below `place`. Refused, with a log line, when it is
    /// absolute, has a ".." part or a NUL byte, or leads out of the place through a symbolic
    /// link. An empty path names the place itself; "." and empty parts are skipped.
    std::optional<std::filesystem::path> resolve(Place place, std::string_view relative) const;

    /// A short name for log lines: "private storage", "documents", "home".
    static std::string_view name(Place place);

private:
    Places(std::filesystem::path privateStorage, std::filesystem::path documents, std::filesystem::path home,
           std::filesystem::path stores);

    std::filesystem::path m_private;
    std::filesystem::path m_documents;
    std::filesystem::path m_home;
    std::filesystem::path m_stores;
};

} // namespace rt::io
