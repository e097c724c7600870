#pragma once

#include "runtime/io/Store.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace rt::io {

class Places;

/// Owns the stores of one process. Opening a name the first time loads its file
/// "<directory>/<name>.json"; later opens return the same object, so every part of the
/// game sees the same values without reading the disk again.
class StoreRegistry {
public:
    /// Stores live in `directory` (created on the first write).
    explicit StoreRegistry(std::filesystem::path directory);
    /// Stores live in `places.storesDirectory()`.
    explicit StoreRegistry(const Places& places);

    StoreRegistry(const StoreRegistry&) = delete;
    StoreRegistry& operator=(const StoreRegistry&) = delete;

    /// The store `name`, loaded on first use. Null (logged) when `name` is not a valid store name.
    std::shared_ptr<Store> open(std::string_view name);

    const std::filesystem::path& directory() const { return m_directory; }

    /// 1 to 128 ASCII letters, digits, '_', '-' and '.', not starting with '.'.
    static bool isValidName(std::string_view name);

private:
    std::filesystem::path m_directory;
    std::map<std::string, std::shared_ptr<Store>, std::less<>> m_stores;
};

} // namespace rt::io
