/*
 * Derives the smoothing coefficient from the cutoff; the floor of 1 Hz keeps it above 0, so the
 * output still follows the input.
 */
#include "tools/soundgen/OnePole.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt::soundgen {

OnePole::OnePole(double cutoffHz, double sampleRate)
    : m_coefficient(1.0 - std::exp(-2.0 * std::numbers::pi * std::max(cutoffHz, 1.0) / sampleRate)) {}

} // namespace rt::soundgen
