/*
 * Renders a steady sound in which pitch, vibrato and tremolo each complete whole cycles within the
 * requested frames, so the end can run into the start. renderDrone makes noise or a tone, filters
 * it if asked, and applies tremolo and amplitude last. The sources draw from the caller's Random
 * and advance it, so the order of calls affects the result.
 */
#include "tools/soundgen/DroneRenderer.h"

#include "tools/soundgen/Biquad.h"
#include "tools/soundgen/LoopProcessing.h"
#include "tools/soundgen/Oscillator.h"
#include "tools/soundgen/PinkFilter.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace rt::soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Scales per-sample phase steps so they add up to a whole number of cycles.
void fitWholeCycles(std::vector<double>& increments) {
    const double total = std::accumulate(increments.begin(), increments.end(), 0.0);
    if (total <= 0) {
        return;
    }
    // A total of 440.3 cycles is scaled to 440. The minimum of 1 keeps a very low pitch from being
    // rounded to silence.
    const double scale = std::max(1.0, std::round(total)) / total;
    for (double& step : increments) {
        step *= scale;
    }
}

std::vector<double> noise(const ResolvedVoice& v, std::size_t frames, Random& random, int sampleRate) {
    std::vector<double> out(frames);
    for (double& x : out) {
        x = random.between(-1.0, 1.0);
    }
    if (v.source == Source::PinkNoise) {
        PinkFilter pink;
        processLoopAware(out, LoopMode::Seamless, sampleRate, [&pink](double x) { return pink.process(x); });
    }
    return out;
}

std::vector<double> tone(const ResolvedVoice& v, std::size_t frames, Random& random, int sampleRate) {
    const double seconds = static_cast<double>(frames) / sampleRate;
    // Rounding the rate makes the wobble end where it began.
    const double vibratoRate = wholeCycles(v.vibratoRate, seconds);
    std::vector<double> out(frames, 0.0);
    for (int copy = 0; copy < v.unison; ++copy) {
        // Copies spread evenly around the pitch: three with a detune of 20 lie at -10, 0 and 10
        // cents. A single copy skips the formula, which would divide by zero.
        const double cents = v.unison > 1 ? v.detune * (copy / (v.unison - 1.0) - 0.5) : 0.0;
        const double f = v.freq * std::pow(2.0, cents / 1200.0);
        std::vector<double> steps(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            const double wobble =
                v.vibrato > 0 ? std::pow(2.0, v.vibrato * std::sin(kTwoPi * vibratoRate * t) / 12.0) : 1.0;
            // The cap keeps each step below half a cycle per sample, the highest pitch a sample
            // rate can carry.
            steps[i] = std::min(f * wobble / sampleRate, 0.49);
        }
        std::vector<double> modSteps = steps;
        for (double& step : modSteps) {
            step *= v.fmRatio;
        }
        // Carrier and modulator are fitted separately, because the ratio may turn a whole number
        // of cycles into a fraction.
        fitWholeCycles(steps);
        fitWholeCycles(modSteps);
        // Several copies start at random phases, so their peaks do not line up at the first
        // sample.
        Oscillator carrier(waveformOf(v.source), v.unison > 1 ? random.uniform() : 0.0);
        Oscillator modulator(Waveform::Sine);
        for (std::size_t i = 0; i < frames; ++i) {
            // The index is in radians, and dividing by two pi gives the phase offset in cycles.
            const double offset = v.fmIndex > 0 ? v.fmIndex * modulator.next(modSteps[i]) / kTwoPi : 0.0;
            out[i] += carrier.next(steps[i], offset);
        }
    }
    // Unrelated copies add up in power, so four of them are scaled by one half.
    const double gain = 1.0 / std::sqrt(static_cast<double>(v.unison));
    for (double& x : out) {
        x *= gain;
    }
    return out;
}

} // namespace

// A rate of 0.33 Hz over 10 seconds makes 3.3 cycles, rounded to 3, and returns 0.3 Hz. The result
// is never below one cycle; seconds must be above zero.
double wholeCycles(double hz, double seconds) {
    return std::max(1.0, std::round(hz * seconds)) / seconds;
}

std::vector<double> renderDrone(const ResolvedVoice& v, std::size_t frames, Random& random, int sampleRate) {
    if (frames == 0) {
        return {};
    }
    const bool noisy = isNoise(v.source);
    std::vector<double> out =
        noisy ? noise(v, frames, random, sampleRate) : tone(v, frames, random, sampleRate);
    if (v.filter) {
        Biquad filter(*v.filter, sampleRate);
        filter.setCutoff(v.cutoff, v.q);
        processLoopAware(out, LoopMode::Seamless, sampleRate,
                         [&filter](double x) { return filter.process(x); });
    }
    const double seconds = static_cast<double>(frames) / sampleRate;
    const double tremoloRate = wholeCycles(v.tremoloRate, seconds);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // The gain starts at 1 and dips to 1 minus the depth halfway through each cycle, to 0.6
        // for a depth of 0.4.
        const double tremolo = 1.0 - v.tremolo * 0.5 * (1.0 - std::cos(kTwoPi * tremoloRate * t));
        out[i] *= tremolo * v.amp;
    }
    return out;
}

} // namespace rt::soundgen
