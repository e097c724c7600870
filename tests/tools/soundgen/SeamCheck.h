#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace rt::soundgen::test {

/// Levels below this count as silence.
inline constexpr double kSilenceDb = -50.0;

/// How the wrap from a loop's last sample to its first compares with the inside of the loop.
struct Seam {
    double wrapStep = 0;         ///< |x[0] - x[N-1]|
    double largestStep = 0;      ///< the largest |x[i] - x[i-1]| inside
    double wrapBend = 0;         ///< change of slope across the wrap, the larger of its two sides
    double largestBend = 0;      ///< the largest change of slope inside
    double endRmsDb = -200;      ///< level of the last 10 ms
    double startRmsDb = -200;    ///< level of the first 10 ms
    double largestLevelJump = 0; ///< the largest level change between neighbouring 10 ms inside
    double quietestDb = -200;    ///< the quietest 10 ms inside

    /// The level change across the wrap, with silence counted as -60 dB.
    [[nodiscard]] double levelJump() const {
        return std::fabs(std::max(endRmsDb, -60.0) - std::max(startRmsDb, -60.0));
    }

    /// The wrap has no step, no kink and no change of level that the sound does not have
    /// inside: its step and slope change are no bigger than the largest inside, and its level
    /// change is within 6 dB or no bigger than the largest inside. A loop that is silent at its
    /// end may start a new sound at the wrap; the step and slope checks keep that start smooth.
    [[nodiscard]] bool seamless() const {
        const bool levelsMatch = endRmsDb < kSilenceDb || levelJump() <= std::max(6.0, largestLevelJump);
        return wrapStep <= largestStep && wrapBend <= largestBend && levelsMatch;
    }

    [[nodiscard]] std::string describe() const {
        return "wrap step " + std::to_string(wrapStep) + " (largest inside " + std::to_string(largestStep) +
               "), wrap bend " + std::to_string(wrapBend) + " (largest inside " +
               std::to_string(largestBend) + "), end " + std::to_string(endRmsDb) + " dB, start " +
               std::to_string(startRmsDb) + " dB (largest level change inside " +
               std::to_string(largestLevelJump) + " dB)";
    }
};

inline double rmsDb(const std::vector<double>& x, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        sum += x[i] * x[i];
    }
    const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(count, 1)));
    return rms > 0 ? 20.0 * std::log10(rms) : -200.0;
}

/// Measures the seam of a loop of at least 4 samples; `sampleRate` sets the 10 ms windows.
inline Seam measureSeam(const std::vector<double>& x, int sampleRate) {
    Seam seam;
    const std::size_t n = x.size();
    for (std::size_t i = 1; i < n; ++i) {
        seam.largestStep = std::max(seam.largestStep, std::fabs(x[i] - x[i - 1]));
    }
    for (std::size_t i = 2; i < n; ++i) {
        seam.largestBend = std::max(seam.largestBend, std::fabs((x[i] - x[i - 1]) - (x[i - 1] - x[i - 2])));
    }
    const double across = x[0] - x[n - 1];
    seam.wrapStep = std::fabs(across);
    seam.wrapBend = std::max(std::fabs(across - (x[n - 1] - x[n - 2])), std::fabs((x[1] - x[0]) - across));
    const std::size_t window =
        std::max<std::size_t>(1, std::min(n / 2, static_cast<std::size_t>(sampleRate / 100)));
    seam.endRmsDb = rmsDb(x, n - window, window);
    seam.startRmsDb = rmsDb(x, 0, window);
    seam.quietestDb = seam.startRmsDb;
    double previous = std::max(seam.startRmsDb, -60.0);
    for (std::size_t from = window; from + window <= n; from += window) {
        const double level = rmsDb(x, from, window);
        seam.quietestDb = std::min(seam.quietestDb, level);
        seam.largestLevelJump = std::max(seam.largestLevelJump, std::fabs(std::max(level, -60.0) - previous));
        previous = std::max(level, -60.0);
    }
    return seam;
}

} // namespace rt::soundgen::test
