#include "runtime/render/cairo/PainterRegistry.h"

#include <unordered_map>

namespace rt::render {

namespace {

struct Registry {
    std::unordered_map<std::type_index, Painter> painters;
    /// Answers by the address of the type's `type_info`: asked for every object drawn, and much
    /// cheaper than hashing the type's name each time. Emptied whenever a painter changes.
    std::unordered_map<const std::type_info*, const Painter*> byTypeInfo;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void registerPainter(std::type_index type, Painter painter) {
    auto& r = registry();
    if (painter)
        r.painters[type] = std::move(painter);
    else
        r.painters.erase(type);
    r.byTypeInfo.clear();
}

const Painter* findPainter(const DisplayObject& object) {
    auto& r = registry();
    if (r.painters.empty())
        return nullptr;
    const std::type_info& type = typeid(object);
    const auto [it, fresh] = r.byTypeInfo.try_emplace(&type, nullptr);
    if (fresh) {
        const auto found = r.painters.find(std::type_index(type));
        it->second = found == r.painters.end() ? nullptr : &found->second;
    }
    return it->second;
}

} // namespace rt::render
