#pragma once

#include "game/webgame/common/BusData.h"
#include "runtime/core/Event.h"
#include "runtime/core/Geometry.h"

#include <optional>
#include <string>

namespace game {

/// An event of the global bus: its name and payload.
class BusEvent : public rt::Event {
public:
    BusEvent(std::string name, BusData data = {}, std::string dataType = {})
        : rt::Event(std::move(name)), data(std::move(data)), dataType(std::move(dataType)) {}

    /// Any value the sender attached (none, a number or a text).
    BusData data;
    /// What `data` means to the receiver ("add", "remove", "stay", ...); empty when not given.
    std::string dataType;
    /// Where the receiver should act, when the sender says.
    std::optional<rt::Point> helpData;
};

} // namespace game
