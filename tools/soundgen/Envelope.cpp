/*
 * Computes a note's level directly from the time, with no state between calls: held gives the
 * attack, decay and sustain curve, and level follows it up to the gate, then fades out.
 */
#include "tools/soundgen/Envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt::soundgen {

Envelope::Envelope(double attack, double decay, double sustain, double release, double gate)
    : m_attack(std::max(attack, 1e-6)), m_decay(std::max(decay, 1e-6)),
      m_sustain(std::clamp(sustain, 0.0, 1.0)), m_release(std::max(release, 1e-6)),
      m_gate(std::max(gate, 0.0)) {}

double Envelope::held(double t) const {
    if (t < m_attack) {
        const double s = std::sin(0.5 * std::numbers::pi * t / m_attack);
        return s * s;
    }
    const double u = (t - m_attack) / m_decay;
    if (u < 1.0) {
        return m_sustain + (1.0 - m_sustain) * (1.0 - u) * (1.0 - u);
    }
    return m_sustain;
}

double Envelope::level(double t) const {
    if (t <= 0.0 || t >= length()) {
        return 0.0;
    }
    if (t < m_gate) {
        return held(t);
    }
    // A gate inside the attack makes held(m_gate) less than 1, and the release starts from that
    // level without a jump.
    const double u = 1.0 - (t - m_gate) / m_release;
    return held(m_gate) * u * u;
}

} // namespace rt::soundgen
