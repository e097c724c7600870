/*
 * Fixes the random choices of a voice before it is rendered, so that one note keeps a single value
 * per setting. Settings without a range are copied, and optional targets that are absent fall back
 * to values already drawn.
 */
#include "tools/soundgen/ResolvedVoice.h"

#include <cmath>

namespace rt::soundgen {

bool isNoise(Source source) {
    return source == Source::WhiteNoise || source == Source::PinkNoise;
}

Waveform waveformOf(Source source) {
    switch (source) {
    case Source::Triangle:
        return Waveform::Triangle;
    case Source::Square:
        return Waveform::Square;
    case Source::Saw:
        return Waveform::Saw;
    default:
        return Waveform::Sine;
    }
}

// The order of the draws decides which random value each setting gets, so reordering these lines
// can change existing sounds.
ResolvedVoice resolveVoice(const Voice& voice, Random& random) {
    const auto draw = [&random](const Range& range) {
        return random.between(range.lo, range.hi);
    };
    ResolvedVoice r;
    r.source = voice.source;
    r.amp = draw(voice.amp);
    r.freq = draw(voice.freq);
    const double bend = draw(voice.bend);
    // Bend counts semitones: 440 Hz with a bend of -12 ends at 220 Hz. It is drawn even when an
    // explicit target replaces it.
    r.toFreq = voice.to ? draw(*voice.to) : r.freq * std::pow(2.0, bend / 12.0);
    if (voice.glide) {
        r.glide = draw(*voice.glide);
    }
    r.sweep = voice.sweep;
    r.attack = draw(voice.attack);
    r.decay = draw(voice.decay);
    r.sustain = draw(voice.sustain);
    r.release = draw(voice.release);
    r.vibrato = draw(voice.vibrato);
    r.vibratoRate = draw(voice.vibratoRate);
    r.tremolo = draw(voice.tremolo);
    r.tremoloRate = draw(voice.tremoloRate);
    r.fmRatio = draw(voice.fmRatio);
    r.fmIndex = draw(voice.fmIndex);
    r.unison = voice.unison;
    r.detune = draw(voice.detune);
    r.filter = voice.filter;
    r.cutoff = draw(voice.cutoff);
    // Reuses the drawn cutoff rather than drawing again, so the filter stays still without a
    // target.
    r.cutoffTo = voice.cutoffTo ? draw(*voice.cutoffTo) : r.cutoff;
    r.q = draw(voice.q);
    r.pan = draw(voice.pan);
    return r;
}

} // namespace rt::soundgen
