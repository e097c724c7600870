#pragma once

#include "tools/soundgen/Oscillator.h"
#include "tools/soundgen/Random.h"
#include "tools/soundgen/Recipe.h"

#include <optional>

namespace rt::soundgen {

/// A voice with every range drawn: the settings of one actual note.
struct ResolvedVoice {
    Source source = Source::Sine;
    double amp = 1;
    double freq = 440;
    double toFreq = 440; ///< where the glide ends (equal to `freq` when there is none)
    std::optional<double> glide;
    Sweep sweep = Sweep::Exponential;
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 1;
    double release = 0.05;
    double vibrato = 0;
    double vibratoRate = 5;
    double tremolo = 0;
    double tremoloRate = 4;
    double fmRatio = 1;
    double fmIndex = 0;
    int unison = 1;
    double detune = 0;
    std::optional<FilterType> filter;
    double cutoff = 1000;
    double cutoffTo = 1000;
    double q = 0.707;
    double pan = 0;
};

/// Whether the source is noise rather than a waveform.
bool isNoise(Source source);

/// The oscillator waveform of a periodic source (sine for the noises, which use none).
Waveform waveformOf(Source source);

/// Draws every range of `voice` from `random`, always in the same order.
ResolvedVoice resolveVoice(const Voice& voice, Random& random);

} // namespace rt::soundgen
