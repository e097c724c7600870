#pragma once

#include <string>

namespace game {

/// Numbers as the game writes them in log lines and event texts.
class NumberText {
public:
    /// The shortest plain decimal text that reads back as `value`: "0.5", "2", "-0.05",
    /// "0.55" (never an exponent); "NaN", "Infinity" and "-Infinity" for the others.
    static std::string shortest(double value);
    /// Digits after the decimal point in `shortest(value)` (0.05 gives 2, 10 gives 0).
    static int decimals(double value);
};

} // namespace game
