#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace rt::soundgen {

/// A small Schroeder room for one channel: four damped feedback combs in parallel, then two
/// all-passes in series (the Freeverb layout, trimmed). Give each channel of a stereo sound its
/// own reverb with a different `spread` so the room sounds wide.
class Reverb {
public:
    /// `size` and `damp` in [0, 1]: longer tail, darker tail. `mix` in [0, 1] is the wet share.
    /// `spread` lengthens every delay line by that many samples at 44.1 kHz.
    Reverb(double sampleRate, double size, double damp, double mix, int spread = 0);

    /// Processes one sample.
    double process(double x);

private:
    struct Line {
        std::vector<double> buffer;
        std::size_t index = 0;
        double store = 0;
    };

    std::array<Line, 4> m_combs;
    std::array<Line, 2> m_allPasses;
    double m_feedback = 0.84;
    double m_damp = 0.2;
    double m_mix = 0.2;
};

} // namespace rt::soundgen
