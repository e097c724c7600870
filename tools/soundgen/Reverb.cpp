/*
 * Adds a decaying room tail to a signal, one sample at a time. The combs all hear the same scaled
 * input and their outputs are summed, then the all-passes smear that sum before it is blended with
 * the dry signal. The delay lines keep their contents between calls, so samples must arrive in
 * order.
 */
#include "tools/soundgen/Reverb.h"

#include <algorithm>

namespace rt::soundgen {
namespace {

constexpr std::array<int, 4> kCombLengths = {1116, 1188, 1277, 1356};
constexpr std::array<int, 2> kAllPassLengths = {556, 441};

// With a spread of 23 at 48 kHz, 1116 becomes 1139 * 48000 / 44100, cut to 1239 samples. At least
// one sample is kept because the index wraps by the buffer size.
std::vector<double> delayLine(int lengthAt44k, int spread, double sampleRate) {
    const auto length =
        static_cast<std::size_t>(std::max(1.0, (lengthAt44k + spread) * sampleRate / 44100.0));
    std::vector<double> line(length, 0.0);
    return line;
}

} // namespace

// Feedback runs from 0.7 to 0.98, staying below 1 so the tail dies away.
Reverb::Reverb(double sampleRate, double size, double damp, double mix, int spread)
    : m_feedback(0.7 + 0.28 * std::clamp(size, 0.0, 1.0)), m_damp(0.4 * std::clamp(damp, 0.0, 1.0)),
      m_mix(std::clamp(mix, 0.0, 1.0)) {
    for (std::size_t i = 0; i < m_combs.size(); ++i) {
        m_combs[i].buffer = delayLine(kCombLengths[i], spread, sampleRate);
    }
    for (std::size_t i = 0; i < m_allPasses.size(); ++i) {
        m_allPasses[i].buffer = delayLine(kAllPassLengths[i], spread, sampleRate);
    }
}

double Reverb::process(double x) {
    // The input is scaled down so the combs' resonance cannot build beyond the dry level.
    const double input = x * 0.1;
    double wet = 0;
    for (auto& comb : m_combs) {
        // Read before the slot is overwritten, so the delay is the full buffer length.
        const double out = comb.buffer[comb.index];
        // A one-pole low-pass inside the loop: each pass round dulls the highs further.
        comb.store = out * (1.0 - m_damp) + comb.store * m_damp;
        comb.buffer[comb.index] = input + comb.store * m_feedback;
        comb.index = (comb.index + 1) % comb.buffer.size();
        wet += out;
    }
    for (auto& pass : m_allPasses) {
        const double delayed = pass.buffer[pass.index];
        pass.buffer[pass.index] = wet + delayed * 0.5;
        pass.index = (pass.index + 1) % pass.buffer.size();
        wet = delayed - wet;
    }
    return x * (1.0 - m_mix) + wet * m_mix;
}

} // namespace rt::soundgen
