/*
 * Hands out one shared store per name: `open` looks in the map first, then checks the name, then
 * loads the file and keeps the result. The name becomes part of a path, so the character check,
 * which has no room for a separator, keeps the file directly inside the store directory.
 */
#include "runtime/io/StoreRegistry.h"

#include "runtime/core/Log.h"
#include "runtime/io/Files.h"
#include "runtime/io/LogText.h"
#include "runtime/io/Places.h"

#include <algorithm>

namespace rt::io {

StoreRegistry::StoreRegistry(std::filesystem::path directory) : m_directory(std::move(directory)) {
    // A process killed while writing a store leaves its temporary file behind; the store
    // itself is whole, so the leftover is only clutter.
    Files::removeStaleTemporaries(m_directory);
}

StoreRegistry::StoreRegistry(const Places& places) : StoreRegistry(places.storesDirectory()) {}

std::shared_ptr<Store> StoreRegistry::open(std::string_view name) {
    // Names enter the map only after passing the check below, so a hit needs no second check.
    if (const auto it = m_stores.find(name); it != m_stores.end()) {
        return it->second;
    }
    if (!isValidName(name)) {
        Log::write("[io] refused to open the store \"" + printableForLog(name, 60) +
                   "\": a store name is 1 to 128 letters, digits, '_', '-' or '.', not starting with '.'");
        return nullptr;
    }
    auto store = Store::load(std::string(name), m_directory / (std::string(name) + ".json"));
    m_stores.emplace(std::string(name), store);
    return store;
}

bool StoreRegistry::isValidName(std::string_view name) {
    constexpr std::size_t kMaxNameBytes = 128;
    // The empty test must come first, because `front` on an empty view is undefined.
    if (name.empty() || name.size() > kMaxNameBytes || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

} // namespace rt::io
