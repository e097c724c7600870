/*
 * Reads and writes values in one named save store. Each call asks the registry for the store
 * again, so a new GAME_NAME or registry counts from the next access.
 */
#include "game/webgame/common/ShareObjectManager.h"

#include "runtime/core/Log.h"

namespace game {

ShareObjectManager& ShareObjectManager::getInstance() {
    static ShareObjectManager instance;
    return instance;
}

void ShareObjectManager::useStores(std::shared_ptr<rt::io::StoreRegistry> stores) {
    m_stores = std::move(stores);
}

std::shared_ptr<rt::io::Store> ShareObjectManager::open() {
    if (!m_stores) {
        rt::Log::write("[ShareObjectManager] no stores to open \"" + GAME_NAME + "\" in");
        return nullptr;
    }
    return m_stores->open(GAME_NAME);
}

bool ShareObjectManager::setShareData(std::string_view key, rt::io::StoreValue value) {
    const auto store = open();
    // Only Flushed counts as saved; any other status gives false, as does having no store.
    return store && store->set(key, std::move(value)) == rt::io::FlushStatus::Flushed;
}

std::optional<rt::io::StoreValue> ShareObjectManager::getShareData(std::string_view key) {
    const auto store = open();
    return store ? store->get(key) : std::nullopt;
}

} // namespace game
