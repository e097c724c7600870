/*
 * Holds the process-wide places and store registry, and replaces both together so that the
 * registry matches the places.
 */
#include "runtime/io/Storage.h"

namespace rt::io {

Storage& Storage::instance() {
    static Storage storage;
    return storage;
}

Storage::Storage() {
    configure(Places::fromEnvironment("sudsworth"));
}

void Storage::configure(Places places) {
    m_places = std::make_unique<Places>(std::move(places));
    m_stores = std::make_shared<StoreRegistry>(*m_places);
}

} // namespace rt::io
