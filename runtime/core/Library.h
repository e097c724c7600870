#pragma once

#include "runtime/core/DisplayObject.h"
#include "runtime/core/Graphics.h"
#include "runtime/core/Timeline.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class MovieClip;

/// The art the game is made of: clip and shape symbols by name, the C++ classes linked to
/// them, and sounds by name.
///
/// `create("Sponge")` makes the class linked as "Sponge" and gives it the symbol's frames, so
/// the art's sponge is a `Sponge`. A name that is neither a symbol nor a class gives null.
class Library : public std::enable_shared_from_this<Library> {
public:
    using Factory = std::function<std::shared_ptr<MovieClip>()>;

    static std::shared_ptr<Library> make() { return std::make_shared<Library>(); }

    /// A clip symbol; `linkedClass` names the class its instances are made as (may be empty).
    void addClip(const std::string& name, std::shared_ptr<const Timeline> timeline,
                 std::string linkedClass = {});
    void addShape(const std::string& name, std::shared_ptr<const Graphics> art);
    /// A symbol made by a function (text fields and other objects that are not clips or shapes).
    void addObjectSymbol(const std::string& name, std::function<std::shared_ptr<DisplayObject>()> make);
    /// Links a class name to a factory; instances get the frames of the symbol linked to it, if any.
    void registerClass(const std::string& className, Factory factory);
    template <class T>
    void registerClass(const std::string& className) {
        registerClass(className, [] { return std::make_shared<T>(); });
    }

    /// A new instance of the symbol or class; null when the library has no such name.
    std::shared_ptr<DisplayObject> create(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> make(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(create(name));
    }
    bool has(std::string_view name) const;

    /// Sounds are files found by name (the audio backend plays them).
    void addSound(const std::string& name, std::string path);
    std::optional<std::string> soundPath(std::string_view name) const;
    bool hasSound(std::string_view name) const { return soundPath(name).has_value(); }

    struct ClipSymbol {
        std::shared_ptr<const Timeline> timeline;
        std::string linkedClass;
    };
    const std::map<std::string, ClipSymbol, std::less<>>& clips() const { return m_clips; }
    const std::map<std::string, std::shared_ptr<const Graphics>, std::less<>>& shapes() const {
        return m_shapes;
    }
    bool hasClass(std::string_view className) const { return m_classes.find(className) != m_classes.end(); }

private:
    const ClipSymbol* clipFor(std::string_view name) const;

    std::map<std::string, ClipSymbol, std::less<>> m_clips;
    std::map<std::string, std::shared_ptr<const Graphics>, std::less<>> m_shapes;
    std::map<std::string, std::function<std::shared_ptr<DisplayObject>()>, std::less<>> m_objects;
    std::map<std::string, Factory, std::less<>> m_classes;
    std::map<std::string, std::string, std::less<>> m_classToSymbol;
    std::map<std::string, std::string, std::less<>> m_sounds;
};

} // namespace rt
