#include "tools/soundgen/Oscillator.h"

#include "tests/tools/soundgen/Spectrum.h"

#include <cmath>
#include <gtest/gtest.h>

namespace rt::soundgen {
namespace {

constexpr int kRate = 44100;

std::vector<double> run(Waveform waveform, double hz, int frames) {
    Oscillator osc(waveform);
    std::vector<double> out(static_cast<std::size_t>(frames));
    for (auto& x : out) {
        x = osc.next(hz / kRate);
    }
    return out;
}

// A 3 kHz saw or square has harmonics above the Nyquist frequency, which a naive waveform
// folds back as inharmonic tones at the level of the harmonic: the saw's 8th (24 kHz, 1/8,
// -18 dB) lands at 20.1 kHz, the square's 9th (27 kHz, -19 dB) at 17.1 kHz, and the 15th of
// either (45 kHz, -23.5 dB) at 900 Hz, where it is heard most. Band-limiting must push the
// folds close to Nyquist down and the low ones out of hearing.
TEST(Oscillator, SawAndSquareKeepAliasesLow) {
    struct Case {
        Waveform waveform;
        double aliasHz;
        double limitDb;
    };
    const Case cases[] = {
        {Waveform::Saw, 20100, -25},
        {Waveform::Square, 17100, -28},
        {Waveform::Saw, 900, -80},
        {Waveform::Square, 900, -80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "waveform " << static_cast<int>(c.waveform) << ", fold at " << c.aliasHz);
        const auto x = run(c.waveform, 3000, kRate / 2);
        const double fundamental = test::amplitudeAt(x, 3000, kRate);
        const double alias = test::amplitudeAt(x, c.aliasHz, kRate);
        EXPECT_GT(fundamental, 0.5);
        EXPECT_LT(test::toDb(alias / fundamental), c.limitDb);
    }
}

TEST(Oscillator, WaveformsHaveTheirPitchAndStayInRange) {
    for (const auto waveform : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw}) {
        SCOPED_TRACE(static_cast<int>(waveform));
        const auto x = run(waveform, 441, kRate / 10);
        int upward = 0;
        double peak = 0;
        for (std::size_t i = 1; i < x.size(); ++i) {
            upward += x[i - 1] < 0 && x[i] >= 0 ? 1 : 0;
            peak = std::max(peak, std::fabs(x[i]));
        }
        EXPECT_NEAR(upward, 44, 1); // 441 Hz for a tenth of a second
        EXPECT_LE(peak, 1.1);
        EXPECT_GT(peak, 0.9);
    }
}

TEST(Oscillator, PhaseOffsetModulatesTheSine) {
    Oscillator plain(Waveform::Sine);
    Oscillator shifted(Waveform::Sine);
    EXPECT_NEAR(plain.next(0.01), 0.0, 1e-12);
    EXPECT_NEAR(shifted.next(0.01, 0.25), 1.0, 1e-12);
    EXPECT_NEAR(shifted.phase(), 0.01, 1e-12);
}

} // namespace
} // namespace rt::soundgen
