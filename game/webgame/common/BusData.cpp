/*
 * Reads a bus value back by asking the variant which type it holds; a type that does not fit gives
 * none, 0 or an empty text.
 */
#include "game/webgame/common/BusData.h"

#include "game/webgame/utils/WholeNumber.h"

#include <cmath>
#include <cstdio>

namespace game {

std::optional<double> BusData::number() const {
    if (const auto* n = std::get_if<double>(&m_value))
        return *n;
    return std::nullopt;
}

int BusData::toWholeNumber() const {
    if (const auto* n = std::get_if<double>(&m_value))
        return WholeNumber::toInt(WholeNumber::fromNumber(*n));
    if (const auto* t = std::get_if<std::string>(&m_value))
        return WholeNumber::toInt(WholeNumber::fromText(*t));
    return 0;
}

std::string BusData::toText() const {
    if (const auto* t = std::get_if<std::string>(&m_value))
        return *t;
    if (const auto* n = std::get_if<double>(&m_value)) {
        // 2.0 gives "2", while 0.5 goes to the general format below. The limit keeps the cast in
        // range and sends infinity below as well.
        if (std::trunc(*n) == *n && std::fabs(*n) < double(WholeNumber::LIMIT))
            return std::to_string(std::int64_t(*n));
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", *n);
        return buffer;
    }
    return {};
}

} // namespace game
