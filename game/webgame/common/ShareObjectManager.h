#pragma once

#include "runtime/io/StoreRegistry.h"
#include "runtime/io/StoreValue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// Access to the game's local save store (the gold total). Every write is flushed at once.
///
/// The start-up code hands it the process's stores (`useStores`), which know the data
/// directory; until then nothing can be read or saved, and each attempt is logged.
class ShareObjectManager {
public:
    static ShareObjectManager& getInstance();

    /// The name of the save store (the root clip's game title).
    std::string GAME_NAME = "sudsworth";

    /// Reads and writes go to the store `GAME_NAME` of `stores` from now on.
    void useStores(std::shared_ptr<rt::io::StoreRegistry> stores);

    /// Opens the store, sets `key` to `value` and flushes. False (logged by the store) when the
    /// value was refused or could not be written.
    bool setShareData(std::string_view key, rt::io::StoreValue value);
    /// Opens the store: the value under `key`, or none when the key is absent.
    std::optional<rt::io::StoreValue> getShareData(std::string_view key);

private:
    ShareObjectManager() = default;
    std::shared_ptr<rt::io::Store> open();

    std::shared_ptr<rt::io::StoreRegistry> m_stores;
};

} // namespace game
