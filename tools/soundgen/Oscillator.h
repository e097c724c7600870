#pragma once

namespace rt::soundgen {

/// The periodic waveforms an oscillator can make.
enum class Waveform { Sine, Triangle, Square, Saw };

/// A phase-accumulating oscillator. Square and saw are band-limited with polyBLEP
/// corrections at their steps; the triangle's harmonics fall fast enough (12 dB per octave)
/// to need none at the pitches we use.
class Oscillator {
public:
    explicit Oscillator(Waveform waveform, double startPhase = 0)
        : m_waveform(waveform), m_phase(startPhase) {}

    /// The sample at the current phase, then advances by `increment` cycles (frequency / rate,
    /// below 0.5). `phaseOffset` (cycles) shifts the sine's phase for frequency modulation;
    /// the other waveforms ignore it.
    double next(double increment, double phaseOffset = 0);

    /// The current phase in cycles, in [0, 1).
    [[nodiscard]] double phase() const { return m_phase; }

private:
    Waveform m_waveform = Waveform::Sine;
    double m_phase = 0;
};

} // namespace rt::soundgen
