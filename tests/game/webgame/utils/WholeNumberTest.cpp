/*
 * Checks how WholeNumber turns text and doubles into 64-bit integers, and those into int:
 * fractions are cut, unreadable values give 0, and finite values that are too large stop at the
 * limit.
 */
#include "game/webgame/utils/WholeNumber.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace game {
namespace {

TEST(WholeNumberTest, TextsAreReadAsTheirNumberCutTowardZero) {
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    // A number followed by other characters counts as unreadable, so 12abc gives 0 and not 12.
    // 1e400 is beyond a double's range and gives 0, while 1e300 is still finite and stops at
    // LIMIT.
    for (const auto& c : std::initializer_list<Case>{{"200", 200},
                                                     {" 42 ", 42},
                                                     {"+7", 7},
                                                     {"-3.9", -3},
                                                     {"2.99", 2},
                                                     {"1e3", 1000},
                                                     {"", 0},
                                                     {"abc", 0},
                                                     {"12abc", 0},
                                                     {"nan", 0},
                                                     {"inf", 0},
                                                     {"1e400", 0},
                                                     {"1e300", WholeNumber::LIMIT}}) {
        EXPECT_EQ(WholeNumber::fromText(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(WholeNumberTest, NumbersAreCutAndSaturated) {
    EXPECT_EQ(WholeNumber::fromNumber(-0.5), 0);
    EXPECT_EQ(WholeNumber::fromNumber(std::nan("")), 0);
    EXPECT_EQ(WholeNumber::fromNumber(-1e30), -WholeNumber::LIMIT);
    // LIMIT lies beyond the int range, so both ends saturate instead of wrapping.
    EXPECT_EQ(WholeNumber::toInt(WholeNumber::LIMIT), std::numeric_limits<int>::max());
    EXPECT_EQ(WholeNumber::toInt(-WholeNumber::LIMIT), std::numeric_limits<int>::min());
}

} // namespace
} // namespace game
