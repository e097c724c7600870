#pragma once

namespace rt::soundgen {

/// A one-pole low pass (6 dB per octave), for gentle darkening and smoothing.
class OnePole {
public:
    /// `cutoffHz` is where the response is 3 dB down.
    OnePole(double cutoffHz, double sampleRate);

    /// Filters one sample.
    double process(double x) {
        m_y += m_coefficient * (x - m_y);
        return m_y;
    }

private:
    double m_coefficient = 1;
    double m_y = 0;
};

} // namespace rt::soundgen
