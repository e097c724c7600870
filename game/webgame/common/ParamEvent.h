#pragma once

#include "game/webgame/common/BusData.h"
#include "runtime/core/Event.h"

#include <string>

namespace game {

/// An event that carries a value and what the value belongs to; the decoration panel, the item
/// drag and the decoration step talk through it (an item index and its category prefix).
/// Neither bubbling nor cancellable; read-only once made.
class ParamEvent : public rt::Event {
public:
    static constexpr const char* PARAM_EVENT = "PARAM_EVENT";

    explicit ParamEvent(std::string type = PARAM_EVENT, BusData data = {}, std::string dataType = {})
        : rt::Event(std::move(type)), m_data(std::move(data)), m_dataType(std::move(dataType)) {}

    /// The carried value.
    const BusData& data() const { return m_data; }
    /// What the value belongs to; empty when not given.
    const std::string& dataType() const { return m_dataType; }

private:
    BusData m_data;
    std::string m_dataType;
};

} // namespace game
