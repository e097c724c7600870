/*
 * A ring buffer one delay long stores the input plus its own low-passed, scaled output, so each
 * repeat comes back darker and quieter.
 */
#include "tools/soundgen/Echo.h"

#include <algorithm>

namespace rt::soundgen {

// At least one slot is kept, so the modulo in process never divides by zero.
Echo::Echo(double sampleRate, double delaySeconds, double feedback, double mix)
    : m_buffer(static_cast<std::size_t>(std::max(1.0, delaySeconds * sampleRate)), 0.0),
      m_feedback(std::clamp(feedback, 0.0, 0.95)), m_mix(std::clamp(mix, 0.0, 1.0)),
      m_tone(4500.0, sampleRate) {}

double Echo::process(double x) {
    const double delayed = m_buffer[m_index];
    m_buffer[m_index] = x + m_tone.process(delayed) * m_feedback;
    m_index = (m_index + 1) % m_buffer.size();
    return x + delayed * m_mix;
}

} // namespace rt::soundgen
