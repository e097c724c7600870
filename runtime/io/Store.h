#pragma once

#include "runtime/io/Bytes.h"
#include "runtime/io/StoreContents.h"
#include "runtime/io/StoreValue.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::io {

/// What became of a write.
enum class FlushStatus {
    Flushed, ///< the store is on disk as it is in memory
    Failed,  ///< the change is kept in memory but could not be written (logged); a later write retries
    Refused, ///< the key or value is not allowed (logged); nothing changed
};

/// A key-value store kept in one file, loaded whole when it is opened. Every change is
/// written at once and durably (`Files::writeBytes`): after a crash the file holds either
/// the contents before the change or after it. A file that cannot be read as a store is
/// logged, renamed aside to "<file>.corrupt-<n>" (never overwritten) and the store starts empty.
/// Open stores through `StoreRegistry`, which gives the same object for the same name.
/// Runs on the runtime thread only.
class Store {
public:
    /// Keys are at most this many bytes.
    static constexpr std::size_t kMaxKeyBytes = 1024;
    /// A store whose file would be larger than this refuses the change.
    static constexpr std::size_t kMaxFileBytes = 8u * 1024u * 1024u;

    /// Loads the store `name` from `file` (empty when there is no file yet). Used by `StoreRegistry`.
    static std::shared_ptr<Store> load(std::string name, std::filesystem::path file);

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::string& name() const { return m_name; }
    const std::filesystem::path& file() const { return m_file; }

    /// The value under `key`, or none when the key is absent.
    std::optional<StoreValue> get(std::string_view key) const;
    bool has(std::string_view key) const;
    /// Every key, in byte order.
    std::vector<std::string> keys() const;
    std::size_t size() const { return m_values.size(); }

    /// Sets `key` to `value` and flushes. Refused for an empty or over-long key, a key or
    /// text that is not valid UTF-8, a number that is not finite, lists nested more than
    /// `StoreValue::kMaxDepth` deep, or a store that would outgrow `kMaxFileBytes`.
    /// Setting the value a key already holds writes nothing when the file is up to date.
    FlushStatus set(std::string_view key, StoreValue value);

    /// Removes `key` (if present) and flushes.
    FlushStatus remove(std::string_view key);

    /// Removes every key and flushes.
    FlushStatus clear();

    /// Writes the store if memory and file differ. `Failed` as well when the file could not
    /// be read or set aside at load time: it is then never overwritten.
    FlushStatus flush();

private:
    Store(std::string name, std::filesystem::path file);

    void loadFile();
    void setAside(std::string_view problem);
    std::optional<std::string> problemWith(std::string_view key, const StoreValue& value) const;
    FlushStatus writeFile(const Bytes& bytes);

    std::string m_name;
    std::filesystem::path m_file;
    StoreContents m_values;
    bool m_dirty = false;
    bool m_fileBlocked = false;
};

} // namespace rt::io
