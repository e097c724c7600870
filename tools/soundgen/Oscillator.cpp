/*
 * Turns a phase counted in cycles into one sample of the chosen waveform, then advances and wraps
 * the phase for the next call.
 */
#include "tools/soundgen/Oscillator.h"

#include <cmath>
#include <numbers>

namespace rt::soundgen {
namespace {

// Polynomial correction of a unit step at phase 0, spread over one sample either side.
double polyBlep(double t, double dt) {
    // At t = 0 this gives -1, which pulls a square's first sample from 1 to 0, the middle of its
    // step.
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double wrap(double phase) {
    return phase - std::floor(phase);
}

} // namespace

double Oscillator::next(double increment, double phaseOffset) {
    const double t = m_phase;
    const double dt = std::fabs(increment);
    double value = 0;
    switch (m_waveform) {
    case Waveform::Sine:
        value = std::sin(2.0 * std::numbers::pi * (t + phaseOffset));
        break;
    case Waveform::Triangle:
        // The quarter-cycle shift makes the triangle start at 0 and rise like the sine, reaching 1
        // at phase 0.25.
        value = 1.0 - 4.0 * std::fabs(wrap(t + 0.25) - 0.5);
        break;
    case Waveform::Square:
        // The falling step at phase 0.5 has the opposite sign, so its correction is shifted half a
        // cycle and subtracted.
        value = (t < 0.5 ? 1.0 : -1.0) + polyBlep(t, dt) - polyBlep(wrap(t + 0.5), dt);
        break;
    case Waveform::Saw:
        value = 2.0 * t - 1.0 - polyBlep(t, dt);
        break;
    }
    m_phase = wrap(m_phase + increment);
    return value;
}

} // namespace rt::soundgen
