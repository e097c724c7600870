#pragma once

namespace rt::soundgen {

/// Turns white noise into pink noise (3 dB per octave down) with a bank of one-pole
/// filters (P. Kellet's refined method, about 0.05 dB flat from 9 Hz up). The output keeps
/// roughly the loudness of uniform white noise in [-1, 1].
class PinkFilter {
public:
    /// Filters one white sample.
    double process(double white);

private:
    double m_b0 = 0, m_b1 = 0, m_b2 = 0, m_b3 = 0, m_b4 = 0, m_b5 = 0, m_b6 = 0;
};

} // namespace rt::soundgen
