/*
 * Covers StoreValue by itself, without a store or disk: which accessor answers for which kind, how
 * a value turns into text, and how list nesting is counted. A value is built by a factory and
 * keeps that kind, and asking for another kind gives an empty result instead of a conversion.
 */
#include "runtime/io/StoreValue.h"

#include <gtest/gtest.h>
#include <limits>

namespace rt::io {
namespace {

TEST(StoreValueTest, KindsAndAccessorsMatchTheFactoryUsed) {
    // Zero, and false below, show that an accessor reports a present value even when that value
    // itself counts as false.
    const auto number = StoreValue::fromNumber(0);
    EXPECT_TRUE(number.isNumber());
    EXPECT_EQ(number.asNumber(), 0.0);
    EXPECT_EQ(number.asBoolean(), std::nullopt);

    const auto flag = StoreValue::fromBoolean(false);
    EXPECT_TRUE(flag.isBoolean());
    EXPECT_EQ(flag.asBoolean(), false);
    EXPECT_EQ(flag.asNumber(), std::nullopt);

    const auto text = StoreValue::fromText("K1,K2");
    // Text and lists are returned by pointer, so the wrong kind is nullptr here where numbers and
    // booleans give nullopt.
    ASSERT_NE(text.asText(), nullptr);
    EXPECT_EQ(*text.asText(), "K1,K2");
    EXPECT_EQ(text.asList(), nullptr);

    const auto list = StoreValue::fromList({number, text});
    ASSERT_NE(list.asList(), nullptr);
    EXPECT_EQ(list.asList()->size(), 2u);
    EXPECT_EQ(list.asText(), nullptr);

    // Equality compares the kind as well: 1, true and "1" are three different values.
    EXPECT_NE(StoreValue::fromNumber(1), StoreValue::fromBoolean(true));
    EXPECT_NE(StoreValue::fromText("1"), StoreValue::fromNumber(1));
}

TEST(StoreValueTest, TextFormShowsNumbersAsTheGameShowsGold) {
    struct Case {
        StoreValue value;
        const char* text;
    };
    // Whole numbers have no decimal point, and minus zero loses its sign. 9007199254740992 is 2^53
    // and is still written out in full, while 1e21 uses an exponent. Nested lists are flattened by
    // the commas, so [1, a, [false, 2]] reads "1,a,false,2".
    const Case cases[] = {
        {StoreValue::fromNumber(200), "200"},
        {StoreValue::fromNumber(-300), "-300"},
        {StoreValue::fromNumber(-0.0), "0"},
        {StoreValue::fromNumber(0.1), "0.1"},
        {StoreValue::fromNumber(2.5), "2.5"},
        {StoreValue::fromNumber(9007199254740992.0), "9007199254740992"},
        {StoreValue::fromNumber(1e21), "1e+21"},
        {StoreValue::fromNumber(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {StoreValue::fromNumber(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {StoreValue::fromBoolean(true), "true"},
        {StoreValue::fromText("über"), "über"},
        {StoreValue::fromList({}), ""},
        {StoreValue::fromList(
             {StoreValue::fromNumber(1), StoreValue::fromText("a"),
              StoreValue::fromList({StoreValue::fromBoolean(false), StoreValue::fromNumber(2)})}),
         "1,a,false,2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toText(), c.text);
    }
}

TEST(StoreValueTest, DepthCountsLevelsOfLists) {
    EXPECT_EQ(StoreValue::fromNumber(1).depth(), 0);
    // An empty list already counts as one level.
    EXPECT_EQ(StoreValue::fromList({}).depth(), 1);
    StoreValue nested = StoreValue::fromText("x");
    for (int i = 0; i < 5; ++i) {
        // Each round puts the previous value beside a plain number, so the depth must follow the
        // deepest element: five wraps around a text give 5.
        nested = StoreValue::fromList({StoreValue::fromNumber(i), nested});
    }
    EXPECT_EQ(nested.depth(), 5);
}

} // namespace
} // namespace rt::io
