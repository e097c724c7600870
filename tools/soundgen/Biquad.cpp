/*
 * Computes the coefficients of a second-order filter and runs samples through it one by one, each
 * output depending on the two inputs and two outputs before it.
 */
#include "tools/soundgen/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt::soundgen {

void Biquad::setCutoff(double cutoffHz, double q) {
    // At 44100 Hz the cutoff is held between 1 and 19845 Hz.
    const double f = std::clamp(cutoffHz, 1.0, 0.45 * m_sampleRate);
    const double w = 2.0 * std::numbers::pi * f / m_sampleRate;
    const double cosW = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.01));
    double b0 = 0, b1 = 0, b2 = 0;
    switch (m_type) {
    case FilterType::LowPass:
        b0 = (1.0 - cosW) / 2.0;
        b1 = 1.0 - cosW;
        b2 = b0;
        break;
    case FilterType::HighPass:
        b0 = (1.0 + cosW) / 2.0;
        b1 = -(1.0 + cosW);
        b2 = b0;
        break;
    case FilterType::BandPass: // 0 dB at the centre
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    }
    // Dividing by a0 here spares process a division per sample.
    const double a0 = 1.0 + alpha;
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2.0 * cosW / a0;
    m_a2 = (1.0 - alpha) / a0;
}

double Biquad::process(double x) {
    const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    // The older value must be moved before the newer one is overwritten, or both would hold the
    // same sample.
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

} // namespace rt::soundgen
