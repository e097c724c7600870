#include "tests/tools/soundgen/SeamCheck.h"

#include <gtest/gtest.h>
#include <numbers>

namespace rt::soundgen::test {
namespace {

constexpr int kRate = 44100;

std::vector<double> sine(double cycles, std::size_t frames, double amplitude = 0.5) {
    std::vector<double> x(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        x[i] = amplitude * std::sin(2.0 * std::numbers::pi * cycles * static_cast<double>(i) /
                                    static_cast<double>(frames));
    }
    return x;
}

// The checker the generated loops are judged by must be able to fail.
TEST(SeamCheck, TellsSeamlessLoopsFromClicks) {
    EXPECT_TRUE(measureSeam(sine(441, kRate), kRate).seamless())
        << measureSeam(sine(441, kRate), kRate).describe();

    // A quarter cycle too many: the wrap jumps from the top of the wave to zero.
    const auto clicking = sine(441.25, kRate);
    EXPECT_FALSE(measureSeam(clicking, kRate).seamless()) << measureSeam(clicking, kRate).describe();

    // Half a cycle too many: no step, the wave comes down to zero and goes up again, a kink.
    const auto kinked = sine(440.5, kRate);
    EXPECT_LE(measureSeam(kinked, kRate).wrapStep, measureSeam(kinked, kRate).largestStep);
    EXPECT_FALSE(measureSeam(kinked, kRate).seamless()) << measureSeam(kinked, kRate).describe();

    // Smooth everywhere, but loud at the start and faded to a tenth at the end.
    auto faded = sine(441, kRate);
    for (std::size_t i = 0; i < faded.size(); ++i) {
        faded[i] *= 1.0 - 0.9 * static_cast<double>(i) / static_cast<double>(faded.size());
    }
    EXPECT_FALSE(measureSeam(faded, kRate).seamless()) << measureSeam(faded, kRate).describe();

    // A note that ends in silence and starts again at the wrap is a seamless repeat.
    auto note = sine(441, kRate);
    for (std::size_t i = 0; i < note.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        note[i] *= t < 0.5 ? std::sin(std::numbers::pi * t / 0.5) : 0.0;
    }
    EXPECT_TRUE(measureSeam(note, kRate).seamless()) << measureSeam(note, kRate).describe();
}

} // namespace
} // namespace rt::soundgen::test
