/*
 * Keeps texts under string keys in one named local store, reopened for each call; if it does not
 * open, save and clear do nothing and load gives none.
 */
#include "game/crosspromo/utils/Data.h"

#include "runtime/io/Storage.h"
#include "runtime/io/Store.h"

namespace game::crosspromo {

void Data::save(std::string_view key, std::string_view value) {
    if (auto store = rt::io::Storage::instance().stores().open(STORE_NAME))
        store->set(std::string(key), rt::io::StoreValue::fromText(std::string(value)));
}

std::optional<std::string> Data::load(std::string_view key) {
    auto store = rt::io::Storage::instance().stores().open(STORE_NAME);
    if (!store)
        return std::nullopt;
    const auto value = store->get(key);
    // A value of another type is treated like a missing key.
    if (!value || !value->isText())
        return std::nullopt;
    return value->toText();
}

void Data::clear() {
    if (auto store = rt::io::Storage::instance().stores().open(STORE_NAME))
        store->clear();
}

} // namespace game::crosspromo
