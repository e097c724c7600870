#pragma once

namespace rt::soundgen {

/// An attack-decay-sustain-release envelope for one note held for `gate` seconds.
/// The attack rises smoothly (a sine-squared curve) from 0 to 1, the decay eases to the
/// sustain level, and the release eases from wherever the note was at the gate down to
/// exactly 0 with a flat end, so neither end of a note clicks.
class Envelope {
public:
    /// Times in seconds (attack and release above 0), `sustain` in [0, 1].
    Envelope(double attack, double decay, double sustain, double release, double gate);

    /// The level at `t` seconds after the note starts: 0 before 0 and from `length()` on.
    [[nodiscard]] double level(double t) const;
    /// Gate plus release: when the note is silent again.
    [[nodiscard]] double length() const { return m_gate + m_release; }

private:
    [[nodiscard]] double held(double t) const;

    double m_attack = 0.005;
    double m_decay = 0.1;
    double m_sustain = 1;
    double m_release = 0.05;
    double m_gate = 0;
};

} // namespace rt::soundgen
