#pragma once

#include "tools/soundgen/Random.h"
#include "tools/soundgen/ResolvedVoice.h"

#include <vector>

namespace rt::soundgen {

/// Renders one note held for `dur` seconds, mono, from its first sample to the end of its
/// release; it starts and ends in silence.
std::vector<double> renderNote(const ResolvedVoice& voice, double dur, Random& random, int sampleRate);

} // namespace rt::soundgen
