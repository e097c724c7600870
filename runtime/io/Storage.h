#pragma once

#include "runtime/io/Places.h"
#include "runtime/io/StoreRegistry.h"

#include <memory>

namespace rt::io {

/// The places and stores of this run, for code that opens them by name anywhere.
/// The front end configures it once at start-up (with `--data-dir` when given), before
/// anything opens a store; until then it uses the current user's places.
class Storage {
public:
    static Storage& instance();

    /// Uses these places from now on (stores opened before keep their old files).
    void configure(Places places);

    const Places& places() const { return *m_places; }
    StoreRegistry& stores() { return *m_stores; }
    const std::shared_ptr<StoreRegistry>& sharedStores() const { return m_stores; }

private:
    Storage();

    std::unique_ptr<Places> m_places;
    std::shared_ptr<StoreRegistry> m_stores;
};

} // namespace rt::io
