#pragma once

#include "tools/soundgen/OnePole.h"

#include <cstddef>
#include <vector>

namespace rt::soundgen {

/// A feedback delay whose repeats grow darker (a one-pole low pass in the loop).
class Echo {
public:
    /// `delaySeconds` between repeats, `feedback` in [0, 0.95) the level of each next repeat,
    /// `mix` in [0, 1] the level of the repeats against the dry sound.
    Echo(double sampleRate, double delaySeconds, double feedback, double mix);

    /// Processes one sample.
    double process(double x);

private:
    std::vector<double> m_buffer;
    std::size_t m_index = 0;
    double m_feedback = 0.3;
    double m_mix = 0.2;
    OnePole m_tone;
};

} // namespace rt::soundgen
