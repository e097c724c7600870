/*
 * Writes doubles as plain decimal text and counts decimals by measuring that text.
 */
#include "game/webgame/common/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace game {

std::string NumberText::shortest(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0"; // also for -0
    // Fixed notation of the largest double has 309 digits.
    std::array<char, 400> buffer{};
    // With no precision given, to_chars writes the fewest digits that read back exactly. It adds
    // no terminating null, so the length comes from result.ptr.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

int NumberText::decimals(double value) {
    const std::string text = shortest(value);
    const auto point = text.find('.');
    // "0.05" has size 4 and its point at 1, so 4 - 1 - 1 gives 2.
    return point == std::string::npos ? 0 : int(text.size() - point - 1);
}

} // namespace game
