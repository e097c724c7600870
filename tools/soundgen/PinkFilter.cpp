/*
 * Sums six leaky accumulators of different speeds with a direct and a one-sample-delayed share of
 * the input, then scales the result down.
 */
#include "tools/soundgen/PinkFilter.h"

namespace rt::soundgen {

double PinkFilter::process(double white) {
    m_b0 = 0.99886 * m_b0 + white * 0.0555179;
    m_b1 = 0.99332 * m_b1 + white * 0.0750759;
    m_b2 = 0.96900 * m_b2 + white * 0.1538520;
    m_b3 = 0.86650 * m_b3 + white * 0.3104856;
    m_b4 = 0.55000 * m_b4 + white * 0.5329522;
    m_b5 = -0.7616 * m_b5 - white * 0.0168980;
    const double pink = m_b0 + m_b1 + m_b2 + m_b3 + m_b4 + m_b5 + m_b6 + white * 0.5362;
    // Set after the sum, so the next call adds this sample's share one step late.
    m_b6 = white * 0.115926;
    return pink * 0.2;
}

} // namespace rt::soundgen
