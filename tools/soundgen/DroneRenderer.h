#pragma once

#include "tools/soundgen/Random.h"
#include "tools/soundgen/ResolvedVoice.h"

#include <cstddef>
#include <vector>

namespace rt::soundgen {

/// Renders a layer that sounds through a whole loop of `frames` samples, mono, at full level
/// with no envelope. Every periodic part (the oscillator with its vibrato, the modulator, the
/// tremolo) is nudged to a whole number of cycles per loop, and noise and filter run as a
/// circle, so the last sample leads smoothly into the first.
std::vector<double> renderDrone(const ResolvedVoice& voice, std::size_t frames, Random& random,
                                int sampleRate);

/// The nearest frequency (at least one cycle) that fits a whole number of cycles in
/// `seconds`.
double wholeCycles(double hz, double seconds);

} // namespace rt::soundgen
