#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace rt::io {

/// The files a durable write works in, "<prefix><pid>-<n>" beside the file it replaces. A
/// writer killed mid-write leaves its file behind; once its process is gone it is only clutter.
class StaleFiles {
public:
    /// The process id in `name` when it is "<prefix><pid>-<n>"; none for any other name.
    static std::optional<long> ownerOf(std::string_view name, std::string_view prefix);

    /// Deletes every file in `directory` named "<prefix><pid>-<n>" whose process is not running,
    /// and nothing else. Never logs (writers on other threads call it). Returns how many went.
    static int remove(const std::filesystem::path& directory, std::string_view prefix);
};

} // namespace rt::io
