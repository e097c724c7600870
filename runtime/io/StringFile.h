#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rt::io {

enum class StringFileStatus {
    Ok,
    Missing,    ///< there is no such file
    Unreadable, ///< the file cannot be read, or does not start with a whole string record (logged)
};

/// The outcome of reading a string file: its text when `status` is `Ok`.
struct StringFileRead {
    StringFileStatus status = StringFileStatus::Unreadable;
    std::string text;

    bool ok() const { return status == StringFileStatus::Ok; }
};

/// A file that holds one string record (`RecordWriter::writeString`): the caches and
/// registries of the cross-promotion client and the privacy page use this form.
class StringFile {
public:
    /// Reads the first record. Bytes after it are ignored (and logged).
    static StringFileRead read(const std::filesystem::path& path);

    /// Replaces the file, durably, with one record of `text`, creating missing directories.
    /// False (logged) when `text` does not fit a record (over 65,535 bytes or not UTF-8) or
    /// the write fails; the old file is then untouched.
    [[nodiscard]] static bool write(const std::filesystem::path& path, std::string_view text);
};

} // namespace rt::io
