#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace rt::soundgen::test {

/// The amplitude of the `hz` component of `x` (a single-bin DFT with a Hann window),
/// scaled so a full-scale sine at that frequency reads about 1.
inline double amplitudeAt(const std::vector<double>& x, double hz, int sampleRate) {
    double re = 0;
    double im = 0;
    double windowSum = 0;
    const auto n = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n);
        const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate;
        re += w * x[i] * std::cos(phase);
        im += w * x[i] * std::sin(phase);
        windowSum += w;
    }
    return 2.0 * std::sqrt(re * re + im * im) / windowSum;
}

inline double toDb(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

} // namespace rt::soundgen::test
