#pragma once

#include "tools/soundgen/Recipe.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace rt::soundgen {

/// Seconds of signal a stateful process (filter, echo, reverb) is fed before its output of a
/// loop is kept: by then its memory holds the loop's own end, as it will when the loop repeats.
inline constexpr double kLoopWarmUpSeconds = 4.0;

/// Runs `step` (double -> double, keeping state between calls) over `samples` in place. For a
/// seamless loop the samples are first fed through it as many times as the warm-up needs, so
/// the kept pass starts from the state the loop's end leaves behind and the wrap is seamless.
template <typename Step>
void processLoopAware(std::vector<double>& samples, LoopMode loop, int sampleRate, Step&& step) {
    if (samples.empty()) {
        return;
    }
    if (loop == LoopMode::Seamless) {
        const double seconds = static_cast<double>(samples.size()) / sampleRate;
        const int passes = std::max(1, static_cast<int>(std::ceil(kLoopWarmUpSeconds / seconds)));
        for (int pass = 0; pass < passes; ++pass) {
            for (const double x : samples) {
                step(x);
            }
        }
    }
    for (double& x : samples) {
        x = step(x);
    }
}

} // namespace rt::soundgen
