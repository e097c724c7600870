#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game::crosspromo {

/// The client's own local save store "CrossBee_data" (it keeps the device id under "UDID").
/// Every call opens the store of the run's storage by name.
class Data {
public:
    static constexpr const char* STORE_NAME = "CrossBee_data";

    /// Sets the key and flushes; a failing write is ignored (the value stays for this run).
    static void save(std::string_view key, std::string_view value);
    /// The stored text, or none.
    static std::optional<std::string> load(std::string_view key);
    /// Empties the store.
    static void clear();
};

} // namespace game::crosspromo
