#pragma once

#include "runtime/core/Event.h"

#include <optional>
#include <string>

namespace game::crosspromo {

/// An application package was removed from the device (sent by the native bridge `Crossbee`).
class PackageManagerEvent : public rt::Event {
public:
    static constexpr const char* PACKAGE_REMOVED = "packagemanager:packageremoved";
    static constexpr const char* TAG = "PackageManagerEvent";

    explicit PackageManagerEvent(std::string type, std::optional<std::string> packageName = std::nullopt,
                                 bool bubbles = false, bool cancelable = false);

    /// A fresh event with the same type, package name and flags (not yet sent).
    PackageManagerEvent clone() const;

    /// "[PackageManagerEvent type=... packageName=...]" for log lines.
    std::string toString() const;

    /// The removed package; none when the notice did not name one.
    std::optional<std::string> packageName;
};

} // namespace game::crosspromo
