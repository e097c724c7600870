#pragma once

#include <cstdint>
#include <string_view>

namespace game {

/// The game's one rule for turning a value into a whole number: fractions are cut toward
/// zero, a numeric text is read as its number, anything else counts as 0.
class WholeNumber {
public:
    /// Results are kept within ±2^53, where every whole number is exact as a double.
    static constexpr std::int64_t LIMIT = std::int64_t(1) << 53;

    /// `value` cut toward zero; 0 for NaN, saturated at ±LIMIT.
    static std::int64_t fromNumber(double value);
    /// The number written in `text` (surrounding blanks allowed), cut toward zero; 0 when the
    /// text is empty or not wholly a number.
    static std::int64_t fromText(std::string_view text);
    /// `value` brought into the range of an int (saturating).
    static int toInt(std::int64_t value);
};

} // namespace game
