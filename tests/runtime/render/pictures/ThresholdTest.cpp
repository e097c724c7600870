/*
 * Tests threshold, which compares each source pixel with a value under a mask and writes a colour
 * to the destination where the comparison holds. A table runs each operation over the same four
 * probe pixels and checks both the written pixels and the returned count. Further tests cover what
 * happens to failing pixels, opaque destinations and a bitmap that is its own source, and the last
 * one covers parsing operation names.
 */
#include "runtime/render/pictures/Threshold.h"

#include "PictureTestSupport.h"

#include <gtest/gtest.h>

namespace rt::pictures {
namespace {

using testing::bitmapOf;
using testing::pixelsOf;

constexpr std::uint32_t kBlack = 0xFF000000;
// White with alpha 0, so a test can tell whether the alpha was stored as given or forced to full.
constexpr std::uint32_t kHit = 0x00FFFFFF;

// An opaque grey 128, red just below and just above it, and a half-transparent white.
BitmapData probes() {
    return bitmapOf(4, 1, {0xFF808080, 0xFF7F0000, 0xFF810000, 0x80FFFFFF});
}

struct ThresholdCase {
    const char* name;
    ThresholdOperation operation;
    std::uint32_t threshold;
    // Applied to the pixel and to the threshold. Under 0x00FF0000 the threshold 0x12803456 becomes
    // 0x00800000, which equals the masked 0xFF808080, so only the first probe matches.
    std::uint32_t mask;
    // One entry for each probe pixel, from left to right.
    std::vector<bool> hits;

    friend void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }
};

class ThresholdOperations : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdOperations, MarksThePixelsThatPass) {
    const ThresholdCase& c = GetParam();
    // Filled with a colour no probe has, so a pixel that fails must be seen to keep the
    // destination's own value.
    BitmapData dest(4, 1, true, kBlack);
    const std::int64_t count =
        threshold(dest, probes(), probes().rect(), {0, 0}, c.operation, c.threshold, kHit, c.mask);
    std::vector<std::uint32_t> expected;
    std::int64_t expectedCount = 0;
    // Both expectations come from the same hits, so the count is held to the number of pixels that
    // changed.
    for (bool hit : c.hits) {
        expected.push_back(hit ? kHit : kBlack);
        expectedCount += hit ? 1 : 0;
    }
    EXPECT_EQ(pixelsOf(dest), expected);
    EXPECT_EQ(count, expectedCount);
}

// The whole 32-bit value is compared, so alpha decides first: the half-transparent white is
// "less" than opaque grey.
INSTANTIATE_TEST_SUITE_P(
    AllOperations, ThresholdOperations,
    ::testing::Values(
        ThresholdCase{
            "Greater", ThresholdOperation::Greater, 0xFF808080, 0xFFFFFFFF, {false, false, true, false}},
        ThresholdCase{"GreaterOrEqual",
                      ThresholdOperation::GreaterOrEqual,
                      0xFF808080,
                      0xFFFFFFFF,
                      {true, false, true, false}},
        ThresholdCase{"Less", ThresholdOperation::Less, 0xFF808080, 0xFFFFFFFF, {false, true, false, true}},
        ThresholdCase{"LessOrEqual",
                      ThresholdOperation::LessOrEqual,
                      0xFF808080,
                      0xFFFFFFFF,
                      {true, true, false, true}},
        ThresholdCase{
            "Equal", ThresholdOperation::Equal, 0xFF808080, 0xFFFFFFFF, {true, false, false, false}},
        ThresholdCase{
            "NotEqual", ThresholdOperation::NotEqual, 0xFF808080, 0xFFFFFFFF, {false, true, true, true}},
        // Masks apply to both sides: red only, then alpha only.
        ThresholdCase{
            "EqualRedMasked", ThresholdOperation::Equal, 0x12803456, 0x00FF0000, {true, false, false, false}},
        ThresholdCase{"GreaterRedMasked",
                      ThresholdOperation::Greater,
                      0x00800000,
                      0x00FF0000,
                      {false, false, true, true}},
        ThresholdCase{"EqualAlphaMasked",
                      ThresholdOperation::Equal,
                      0xFF000000,
                      0xFF000000,
                      {true, true, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Threshold, CopySourceFillsThePixelsThatFail) {
    BitmapData dest(4, 1, true, kBlack);
    threshold(dest, probes(), probes().rect(), {0, 0}, ThresholdOperation::Greater, 0xFF808080, kHit,
              0xFFFFFFFF, ThresholdMiss::CopySource);
    // Only 0xFF810000 is greater. The other three take the source pixel, including the
    // half-transparent white with its alpha, and none stays black.
    EXPECT_EQ(pixelsOf(dest), (std::vector<std::uint32_t>{0xFF808080, 0xFF7F0000, kHit, 0x80FFFFFF}));
}

TEST(Threshold, OpaqueDestinationGetsTheColourWithFullAlpha) {
    BitmapData dest(4, 1, false, kBlack);
    threshold(dest, probes(), probes().rect(), {0, 0}, ThresholdOperation::Greater, 0xFF808080, kHit);
    // Column 2 is the probe that passes. An opaque bitmap keeps every alpha at 255, so 0x00FFFFFF
    // is stored as 0xFFFFFFFF.
    EXPECT_EQ(dest.getPixel32(2, 0), 0xFFFFFFFFu);
}

TEST(Threshold, InPlaceAtAnOffsetTestsTheOriginalPixels) {
    // Source columns 0 and 1 go to columns 1 and 2 of the same bitmap, so column 1 is both read
    // and written.
    BitmapData b = bitmapOf(3, 1, {0xFF000001, 0xFF000002, 0xFF000003});
    // Column 1 (== 2) passes and its result lands in column 2. Read after the first write, column 1
    // would already hold the copied 1 and fail.
    const std::int64_t count = threshold(b, b, {0, 0, 2, 1}, {1, 0}, ThresholdOperation::Equal, 0xFF000002,
                                         0xFF0000AA, 0xFFFFFFFF, ThresholdMiss::CopySource);
    EXPECT_EQ(count, 1);
    // Column 0 lies outside the written area and stays. Its value 1 fails the test and is copied
    // to column 1, while the 2 from column 1 passes and puts the colour in column 2.
    EXPECT_EQ(pixelsOf(b), (std::vector<std::uint32_t>{0xFF000001, 0xFF000001, 0xFF0000AA}));
}

TEST(Threshold, ParsesTheOperationStrings) {
    EXPECT_EQ(parseThresholdOperation("<"), ThresholdOperation::Less);
    EXPECT_EQ(parseThresholdOperation("<="), ThresholdOperation::LessOrEqual);
    EXPECT_EQ(parseThresholdOperation(">"), ThresholdOperation::Greater);
    EXPECT_EQ(parseThresholdOperation(">="), ThresholdOperation::GreaterOrEqual);
    EXPECT_EQ(parseThresholdOperation("=="), ThresholdOperation::Equal);
    EXPECT_EQ(parseThresholdOperation("!="), ThresholdOperation::NotEqual);
    // Only exact spellings count: spaces are not trimmed, and a single or reversed sign gives no
    // operation instead of a near match.
    for (const char* bad : {"", "=", "=>", "<>", " <", "<= "})
        EXPECT_EQ(parseThresholdOperation(bad), std::nullopt) << '"' << bad << '"';
}

} // namespace
} // namespace rt::pictures
