#pragma once

#include "runtime/io/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt::io {

enum class ReadStatus { Ok, Missing, Failed };

/// The outcome of reading a whole file: its bytes when `status` is `Ok`.
struct FileRead {
    ReadStatus status = ReadStatus::Failed;
    Bytes bytes;

    bool ok() const { return status == ReadStatus::Ok; }
};

/// A whole text file read within a limit: its text, or a line that says why there is none.
struct TextRead {
    std::optional<std::string> text;
    std::string error; ///< "<path>: N bytes is more than the M <what> may have; not read", or "<path>: cannot
                       ///< be read"
};

/// Whole-file operations on the local disk. Every failure other than a missing file is
/// written to the log with the path and the system's reason; nothing here throws.
/// Paths are taken as given: resolve outside input below a place with `Places::resolve` first.
class Files {
public:
    /// Files larger than this are not read (a hostile or broken file must not fill memory).
    static constexpr std::size_t kMaxReadBytes = 64u * 1024u * 1024u;

    /// Reads the whole file. `Missing` when it does not exist (not logged); `Failed` when it
    /// cannot be read, is not a regular file or is larger than `maxBytes`.
    [[nodiscard]] static FileRead readBytes(const std::filesystem::path& path,
                                            std::size_t maxBytes = kMaxReadBytes);

    /// Reads a text file of at most `maxBytes`; a larger one is refused before it is read.
    /// `what` names the kind of file in the error ("a script").
    [[nodiscard]] static TextRead readText(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string_view what);

    /// Replaces the file with `bytes` durably, creating missing directories: the bytes go to
    /// a temporary file in the same directory, are synced, renamed over the old file and the
    /// directory is synced. A crash at any moment leaves the old file or the new one, whole.
    /// False (logged) when any step fails; the old file is then untouched.
    [[nodiscard]] static bool writeBytes(const std::filesystem::path& path,
                                         std::span<const std::uint8_t> bytes);

    /// True when something exists at `path` (following symbolic links).
    static bool exists(const std::filesystem::path& path);

    /// Deletes the file (or empty directory). True when nothing is there afterwards.
    static bool remove(const std::filesystem::path& path);

    /// The names in the directory, sorted; none (logged unless missing) when it cannot be listed.
    [[nodiscard]] static std::optional<std::vector<std::string>> list(const std::filesystem::path& directory);

    /// Creates the directory and its missing parents, syncing each parent that gained an entry.
    /// True when the directory exists afterwards.
    static bool createDirectories(const std::filesystem::path& directory);

    /// Deletes temporary files that `writeBytes` left in `directory` when its process died
    /// mid-write (those of processes still running are kept). Returns how many were deleted.
    static int removeStaleTemporaries(const std::filesystem::path& directory);

    /// True for a name that `writeBytes` uses for its temporary files.
    static bool isTemporaryName(std::string_view name);
};

} // namespace rt::io
