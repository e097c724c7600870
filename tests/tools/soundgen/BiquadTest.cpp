/*
 * Measures filter gain by feeding in sine waves and compares it with a computed curve or known
 * decibel values. gainDb runs the filter and reads its output level at the probe frequency, while
 * expectedDb derives the target from the same settings without touching the filter. Measurements
 * do not share a filter instance, so one run cannot colour the next.
 */
#include "tools/soundgen/Biquad.h"

#include "tests/tools/soundgen/Spectrum.h"
#include "tools/soundgen/OnePole.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace rt::soundgen {
namespace {

constexpr int kRate = 44100;

// The gain in dB of `process` for a steady sine at `hz`, measured after it settles.
template <typename Process>
double gainDb(double hz, Process&& process) {
    std::vector<double> out;
    for (int i = 0; i < kRate / 2; ++i) {
        const double y = process(std::sin(2.0 * std::numbers::pi * hz * i / kRate));
        // The first 11025 samples are dropped to keep the start-up transient out of the level; the
        // next 11025 are measured.
        if (i >= kRate / 4) {
            out.push_back(y);
        }
    }
    return test::toDb(test::amplitudeAt(out, hz, kRate));
}

// The response of the analogue prototype at the frequency the bilinear transform maps `hz` to.
double expectedDb(FilterType type, double cutoff, double q, double hz) {
    // x is 1 at the cutoff. For 8000 Hz against a 1000 Hz cutoff, the warping makes x about 8.97
    // instead of 8, which moves the low-pass result from -36 to -38 dB.
    const double x = std::tan(std::numbers::pi * hz / kRate) / std::tan(std::numbers::pi * cutoff / kRate);
    const double denominator = (1 - x * x) * (1 - x * x) + (x / q) * (x / q);
    double numerator = 1;
    switch (type) {
    case FilterType::LowPass:
        numerator = 1;
        break;
    case FilterType::HighPass:
        numerator = x * x * x * x;
        break;
    case FilterType::BandPass:
        numerator = (x / q) * (x / q);
        break;
    }
    // The terms are squared magnitudes, hence 10 and not 20. At x = 1 a low-pass leaves q * q, so
    // q = 4 gives about 12 dB.
    return 10 * std::log10(numerator / denominator);
}

TEST(Biquad, ResponsesMatchTheirType) {
    struct Case {
        FilterType type;
        double cutoff;
        double q;
        double probeHz;
        double roughDb; // what to expect, for the reader; the check uses the exact curve
    };
    const Case cases[] = {
        {FilterType::LowPass, 1000, 0.707, 100, 0},    {FilterType::LowPass, 1000, 0.707, 1000, -3},
        {FilterType::LowPass, 1000, 0.707, 8000, -38}, {FilterType::LowPass, 1000, 4.0, 1000, 12},
        {FilterType::HighPass, 1000, 0.707, 8000, 0},  {FilterType::HighPass, 1000, 0.707, 1000, -3},
        {FilterType::HighPass, 1000, 0.707, 125, -36}, {FilterType::BandPass, 2000, 2.0, 2000, 0},
        {FilterType::BandPass, 2000, 2.0, 500, -18},   {FilterType::BandPass, 2000, 2.0, 8000, -19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << static_cast<int>(c.type) << " at " << c.probeHz << " Hz");
        Biquad filter(c.type, kRate);
        filter.setCutoff(c.cutoff, c.q);
        const double measured = gainDb(c.probeHz, [&filter](double x) { return filter.process(x); });
        EXPECT_NEAR(measured, expectedDb(c.type, c.cutoff, c.q, c.probeHz), 0.2);
        EXPECT_NEAR(measured, c.roughDb, 1.0);
    }
}

TEST(Biquad, CutoffsAboveTheUsableRangeStayStable) {
    Biquad filter(FilterType::LowPass, kRate);
    // Half the sample rate is 22050 Hz, so this cutoff cannot be represented.
    filter.setCutoff(30000, 0.707);
    double peak = 0;
    for (int i = 0; i < kRate; ++i) {
        // Alternating signs form the highest frequency the rate can carry.
        peak = std::max(peak, std::fabs(filter.process(i % 2 == 0 ? 1.0 : -1.0)));
    }
    EXPECT_TRUE(std::isfinite(peak));
    EXPECT_LT(peak, 2.0);
}

TEST(OnePole, IsThreeDecibelsDownAtItsCutoff) {
    OnePole low(500, kRate);
    EXPECT_NEAR(gainDb(500, [&low](double x) { return low.process(x); }), -3.0, 0.3);
    OnePole again(500, kRate);
    // A tenth of the cutoff costs a one-pole only about 0.04 dB.
    EXPECT_NEAR(gainDb(50, [&again](double x) { return again.process(x); }), 0.0, 0.1);
}

} // namespace
} // namespace rt::soundgen
