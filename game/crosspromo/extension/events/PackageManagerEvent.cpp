/*
 * Carries a package notice as an event, with an optional package name on top of the base event's
 * type and flags.
 */
#include "game/crosspromo/extension/events/PackageManagerEvent.h"

namespace game::crosspromo {

PackageManagerEvent::PackageManagerEvent(std::string type, std::optional<std::string> packageName,
                                         bool bubbles, bool cancelable)
    : rt::Event(std::move(type), bubbles, cancelable), packageName(std::move(packageName)) {}

PackageManagerEvent PackageManagerEvent::clone() const {
    return PackageManagerEvent(type(), packageName, bubbles(), cancelable());
}

std::string PackageManagerEvent::toString() const {
    // A missing name is printed as null, so the line ends in "packageName=null]".
    return std::string("[") + TAG + " type=" + type() + " packageName=" + packageName.value_or("null") + "]";
}

} // namespace game::crosspromo
