/*
 * Renders a note in three passes over one buffer: the unison copies are summed, the optional
 * filter runs over the sum, and envelope, tremolo and gain are applied last. Shaping after the
 * filter means its ringing also fades to silence. Noise and random start phases come from the
 * caller's generator, so the order of draws is part of the result.
 */
#include "tools/soundgen/NoteRenderer.h"

#include "tools/soundgen/Biquad.h"
#include "tools/soundgen/Envelope.h"
#include "tools/soundgen/Oscillator.h"
#include "tools/soundgen/PinkFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt::soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Filter coefficients follow a gliding cutoff every this many samples.
constexpr std::size_t kCutoffStep = 32;

// Past glideTime the pitch stays at toFreq. An exponential glide from 200 to 800 Hz passes 400 Hz
// halfway, a linear one 500 Hz.
double pitchAt(const ResolvedVoice& v, double t, double glideTime) {
    if (v.toFreq == v.freq) {
        return v.freq;
    }
    const double u = std::min(t / glideTime, 1.0);
    return v.sweep == Sweep::Exponential ? v.freq * std::pow(v.toFreq / v.freq, u)
                                         : v.freq + (v.toFreq - v.freq) * u;
}

} // namespace

std::vector<double> renderNote(const ResolvedVoice& v, double dur, Random& random, int sampleRate) {
    const Envelope envelope(v.attack, v.decay, v.sustain, v.release, dur);
    const auto frames = static_cast<std::size_t>(std::ceil(envelope.length() * sampleRate));
    const double glideTime = v.glide.value_or(dur);
    const double rate = sampleRate;
    std::vector<double> out(frames, 0.0);

    for (int copy = 0; copy < v.unison; ++copy) {
        // Three copies with a detune of 20 lie at -10, 0 and +10 cents. A single copy skips the
        // formula, which would divide by zero.
        const double cents = v.unison > 1 ? v.detune * (copy / (v.unison - 1.0) - 0.5) : 0.0;
        const double detuneFactor = std::pow(2.0, cents / 1200.0);
        Oscillator carrier(waveformOf(v.source), v.unison > 1 ? random.uniform() : 0.0);
        Oscillator modulator(Waveform::Sine);
        PinkFilter pink;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            if (isNoise(v.source)) {
                const double white = random.between(-1.0, 1.0);
                out[i] += v.source == Source::PinkNoise ? pink.process(white) : white;
                continue;
            }
            double f = pitchAt(v, t, glideTime) * detuneFactor;
            if (v.vibrato > 0) {
                f *= std::pow(2.0, v.vibrato * std::sin(kTwoPi * v.vibratoRate * t) / 12.0);
            }
            // The cap keeps the carrier below half a cycle per sample, as Oscillator::next
            // requires.
            const double increment = std::min(f / rate, 0.49);
            double offset = 0;
            if (v.fmIndex > 0) {
                // The index is in radians and the offset in cycles, hence the division. Scaling by
                // the envelope makes the tone brightest when the note is loudest.
                offset = v.fmIndex * envelope.level(t) * modulator.next(increment * v.fmRatio) / kTwoPi;
            }
            out[i] += carrier.next(increment, offset);
        }
    }
    // Copies with unrelated phases add in power, so four of them are about twice as loud and get a
    // gain of 0.5.
    const double unisonGain = 1.0 / std::sqrt(static_cast<double>(v.unison));

    if (v.filter) {
        Biquad filter(*v.filter, rate);
        const double span = std::max(envelope.length(), 1e-6);
        for (std::size_t i = 0; i < frames; ++i) {
            if (i % kCutoffStep == 0) {
                const double u = static_cast<double>(i) / rate / span;
                // The cutoff moves by equal ratios over gate and release together: from 200 to
                // 3200 Hz it passes 800 Hz halfway.
                filter.setCutoff(v.cutoff * std::pow(v.cutoffTo / v.cutoff, u), v.q);
            }
            out[i] = filter.process(out[i]);
        }
    }

    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Tremolo only lowers the level: a depth of 0.5 swings it between 1 and 0.5, starting at
        // 1.
        const double tremolo = 1.0 - v.tremolo * 0.5 * (1.0 - std::cos(kTwoPi * v.tremoloRate * t));
        out[i] *= envelope.level(t) * tremolo * v.amp * unisonGain;
    }
    return out;
}

} // namespace rt::soundgen
