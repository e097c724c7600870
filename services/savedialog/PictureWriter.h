#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rt::services {

/// What a write did: the file written, or why none was.
struct WriteOutcome {
    std::optional<std::filesystem::path> path;
    std::string error;

    bool ok() const { return path.has_value(); }
};

/// Durable whole-file writes for saved pictures: the bytes go to a hidden temporary file in the
/// target directory, are synced, and only then get their name; the directory is synced after.
/// A crash at any moment leaves no half-written picture under the name. Safe to run on a worker
/// thread: nothing here logs or touches shared state.
class PictureWriter {
public:
    /// The most numbered names tried before giving up ("traceImg-10000.jpg").
    static constexpr int kMaxNumberedNames = 10000;

    /// Writes `bytes` as `path`, replacing a file already there (the player agreed to that in the
    /// chooser). Missing directories are not created: the chooser showed an existing one.
    static WriteOutcome replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

    /// Writes `bytes` into `directory` (created when missing) under `name`, or the first of
    /// `numberedName(name, 2)`, `numberedName(name, 3)`, ... that is free. Never replaces a file,
    /// even one that appears while it writes.
    static WriteOutcome addUnique(const std::filesystem::path& directory, std::string_view name,
                                  std::span<const std::uint8_t> bytes);

    /// "traceImg.jpg" with n = 2 is "traceImg-2.jpg"; "notes" is "notes-2"; ".profile" is ".profile-2".
    static std::string numberedName(std::string_view name, int n);
};

} // namespace rt::services
