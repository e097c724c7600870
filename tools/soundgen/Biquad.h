#pragma once

namespace rt::soundgen {

/// The responses a biquad section can have.
enum class FilterType { LowPass, HighPass, BandPass };

/// A second-order IIR section with the usual audio-cookbook coefficients (direct form I).
class Biquad {
public:
    Biquad(FilterType type, double sampleRate) : m_type(type), m_sampleRate(sampleRate) {}

    /// Sets the corner (band-pass: centre) frequency in Hz, kept below 0.45 of the sample rate,
    /// and the resonance `q` (0.707 is the flattest low or high pass). Keeps the filter's memory,
    /// so the cutoff can glide while sound passes.
    void setCutoff(double cutoffHz, double q);

    /// Filters one sample.
    double process(double x);

private:
    FilterType m_type = FilterType::LowPass;
    double m_sampleRate = 44100;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

} // namespace rt::soundgen
