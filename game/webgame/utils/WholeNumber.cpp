/*
 * Reduces doubles and texts to whole numbers within ±LIMIT. Text is parsed as a double and then
 * passed to fromNumber, so both share one cutting and saturation rule.
 */
#include "game/webgame/utils/WholeNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace game {

std::int64_t WholeNumber::fromNumber(double value) {
    if (std::isnan(value))
        return 0;
    // The limits come before the cast because converting a double outside the int64 range is
    // undefined.
    if (value >= double(LIMIT))
        return LIMIT;
    if (value <= -double(LIMIT))
        return -LIMIT;
    return std::int64_t(std::trunc(value));
}

std::int64_t WholeNumber::fromText(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // std::from_chars accepts a leading minus but not a plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return 0;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Leftover characters reject the whole text: "12px" gives 0, while "-3.9" gives -3.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return 0;
    return fromNumber(number);
}

int WholeNumber::toInt(std::int64_t value) {
    constexpr auto lo = std::int64_t(std::numeric_limits<int>::min());
    constexpr auto hi = std::int64_t(std::numeric_limits<int>::max());
    return int(value < lo ? lo : (value > hi ? hi : value));
}

} // namespace game
