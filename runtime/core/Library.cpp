/*
 * Keeps name-keyed maps of art, factories and sound paths, and turns a name into a new display
 * object. Registering only fills the maps, and a second entry under a name replaces the first.
 * Clips and the classes they link to are matched when an instance is made, so they can be
 * registered in either order.
 */
#include "runtime/core/Library.h"

#include "runtime/core/MovieClip.h"
#include "runtime/core/Shape.h"

namespace rt {

void Library::addClip(const std::string& name, std::shared_ptr<const Timeline> timeline,
                      std::string linkedClass) {
    // Read before the move below takes the string; this entry lets a class name lead back to its
    // symbol.
    if (!linkedClass.empty())
        m_classToSymbol[linkedClass] = name;
    m_clips[name] = {std::move(timeline), std::move(linkedClass)};
}

void Library::addShape(const std::string& name, std::shared_ptr<const Graphics> art) {
    m_shapes[name] = std::move(art);
}

void Library::addObjectSymbol(const std::string& name, std::function<std::shared_ptr<DisplayObject>()> make) {
    m_objects[name] = std::move(make);
}

void Library::registerClass(const std::string& className, Factory factory) {
    m_classes[className] = std::move(factory);
}

// Symbol names win over linked class names; null means no clip is known by either.
const Library::ClipSymbol* Library::clipFor(std::string_view name) const {
    if (const auto it = m_clips.find(name); it != m_clips.end())
        return &it->second;
    if (const auto it = m_classToSymbol.find(name); it != m_classToSymbol.end()) {
        if (const auto clip = m_clips.find(it->second); clip != m_clips.end())
            return &clip->second;
    }
    return nullptr;
}

std::shared_ptr<DisplayObject> Library::create(std::string_view name) const {
    if (const auto shape = m_shapes.find(name); shape != m_shapes.end())
        return std::make_shared<Shape>(shape->second);
    if (const auto object = m_objects.find(name); object != m_objects.end())
        return object->second();

    const ClipSymbol* symbol = clipFor(name);
    // With a symbol "sponge1" linked to class "Sponge", both names reach the same symbol through
    // clipFor and the same factory here.
    const std::string_view className = symbol && !symbol->linkedClass.empty() ? symbol->linkedClass : name;
    const auto factory = m_classes.find(className);
    if (!symbol && factory == m_classes.end())
        return nullptr;

    std::shared_ptr<MovieClip> clip =
        factory != m_classes.end() ? factory->second() : std::make_shared<MovieClip>();
    if (!clip)
        return nullptr;
    static const auto kEmpty = std::make_shared<const Timeline>();
    // The class name goes in first, because setTimeline builds frame 1 and calls onConstructed
    // before it returns.
    clip->setClassName(std::string(className));
    clip->setTimeline(symbol ? symbol->timeline : kEmpty, weak_from_this().lock());
    return clip;
}

bool Library::has(std::string_view name) const {
    return m_shapes.count(name) || m_objects.count(name) || clipFor(name) || m_classes.count(name);
}

void Library::addSound(const std::string& name, std::string path) {
    m_sounds[name] = std::move(path);
}

std::optional<std::string> Library::soundPath(std::string_view name) const {
    if (const auto it = m_sounds.find(name); it != m_sounds.end())
        return it->second;
    return std::nullopt;
}

} // namespace rt
