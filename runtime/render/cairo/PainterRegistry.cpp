#include "runtime/render/cairo/PainterRegistry.h"

#include <unordered_map>

namespace rt::render {

namespace {
std::unordered_map<std::type_index, Painter>& painters() {
    static std::unordered_map<std::type_index, Painter> registry;
    return registry;
}
} // namespace

void registerPainter(std::type_index type, Painter painter) {
    if (painter)
        painters()[type] = std::move(painter);
    else
        painters().erase(type);
}

const Painter* findPainter(const DisplayObject& object) {
    auto& registry = painters();
    if (registry.empty())
        return nullptr;
    const auto it = registry.find(std::type_index(typeid(object)));
    return it == registry.end() ? nullptr : &it->second;
}

} // namespace rt::render
