/*
 * Turns a recipe into normalised audio by adding everything into one mix of doubles, one vector
 * per channel. Events go in first, then drones, and the master effects then rewrite the mix in
 * recipe order. The one-shot fade follows the effects, and the level is measured last, so the
 * final gain accounts for all of them. One random generator, seeded from the recipe, serves all
 * events and drones, so the order of its draws is part of the result.
 */
#include "tools/soundgen/Renderer.h"

#include "tools/soundgen/Biquad.h"
#include "tools/soundgen/DroneRenderer.h"
#include "tools/soundgen/Echo.h"
#include "tools/soundgen/LoopProcessing.h"
#include "tools/soundgen/NoteRenderer.h"
#include "tools/soundgen/Random.h"
#include "tools/soundgen/Reverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace rt::soundgen {
namespace {

// Below this (-120 dBFS) a mix counts as silence.
constexpr double kSilence = 1e-6;
constexpr double kOneShotFadeSeconds = 0.005;

using Mix = std::vector<std::vector<double>>;

// Equal-power pan: both sides at -3 dB in the middle.
std::pair<double, double> panGains(double pan) {
    // Maps pan -1..1 to an angle of 0..pi/2. At 0 both gains are about 0.707, and their squares
    // add up to 1 at every position.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    return {std::cos(angle), std::sin(angle)};
}

// Adds a mono signal to every channel from frame `start`. Pan matters only for a two-channel mix;
// other layouts get the signal at full gain. The mix must have at least one channel, and a loop at
// least one frame, because wrapping divides by the frame count.
void addAt(Mix& mix, const std::vector<double>& mono, std::size_t start, double pan, LoopMode loop) {
    const std::size_t frames = mix.front().size();
    std::vector<double> gains(mix.size(), 1.0);
    if (mix.size() == 2) {
        const auto [left, right] = panGains(pan);
        gains = {left, right};
    }
    for (std::size_t c = 0; c < mix.size(); ++c) {
        auto& channel = mix[c];
        for (std::size_t i = 0; i < mono.size(); ++i) {
            std::size_t at = start + i;
            if (at >= frames) {
                if (loop == LoopMode::OneShot) {
                    break;
                }
                // In a loop of 1000 frames, sample 150 of a note starting at 900 lands on frame
                // 50. The remainder also handles a note longer than the whole loop, which wraps
                // several times.
                at %= frames;
            }
            channel[at] += mono[i] * gains[c];
        }
    }
}

// Each channel gets a newly built effect, because filters, echoes and reverbs carry state from
// sample to sample and sharing one would leak the left channel into the right.
void applyEffect(const MasterEffect& fx, Mix& mix, LoopMode loop) {
    for (std::size_t c = 0; c < mix.size(); ++c) {
        switch (fx.kind) {
        case MasterEffect::Kind::Filter: {
            Biquad filter(fx.filterType, Renderer::kSampleRate);
            filter.setCutoff(fx.cutoff, fx.q);
            processLoopAware(mix[c], loop, Renderer::kSampleRate,
                             [&filter](double x) { return filter.process(x); });
            break;
        }
        case MasterEffect::Kind::Echo: {
            Echo echo(Renderer::kSampleRate, fx.delay, fx.feedback, fx.mix);
            processLoopAware(mix[c], loop, Renderer::kSampleRate,
                             [&echo](double x) { return echo.process(x); });
            break;
        }
        case MasterEffect::Kind::Reverb: {
            // The right channel's room is a little larger, which makes the reverb wide.
            Reverb reverb(Renderer::kSampleRate, fx.size, fx.damp, fx.mix, static_cast<int>(c) * 23);
            processLoopAware(mix[c], loop, Renderer::kSampleRate,
                             [&reverb](double x) { return reverb.process(x); });
            break;
        }
        }
    }
}

std::string at(const Recipe& recipe, int line) {
    return recipe.file + ":" + std::to_string(line) + ": ";
}

} // namespace

RenderResult Renderer::render(const Recipe& recipe) {
    const auto frames = static_cast<std::size_t>(std::llround(recipe.length * kSampleRate));
    Mix mix(static_cast<std::size_t>(recipe.channels), std::vector<double>(frames, 0.0));
    Random random(recipe.seed);

    for (const auto& event : recipe.events) {
        // Start, duration, voice and note take their random values in this order. Adding or moving
        // a draw can change everything drawn after it, and so the sound an existing seed gives.
        const double start = random.between(event.at.lo, event.at.hi);
        const double dur = random.between(event.dur.lo, event.dur.hi);
        const ResolvedVoice voice = resolveVoice(event.voice, random);
        const auto note = renderNote(voice, dur, random, kSampleRate);
        addAt(mix, note, static_cast<std::size_t>(std::llround(start * kSampleRate)), voice.pan, recipe.loop);
    }
    for (const auto& drone : recipe.drones) {
        const ResolvedVoice voice = resolveVoice(drone.voice, random);
        addAt(mix, renderDrone(voice, frames, random, kSampleRate), 0, voice.pan, recipe.loop);
    }
    for (const auto& fx : recipe.effects) {
        applyEffect(fx, mix, recipe.loop);
    }

    if (recipe.loop == LoopMode::OneShot) {
        // Comes to 220 samples at 44.1 kHz, or the whole sound if that is shorter. Counting back
        // from the end, the last sample is multiplied by 0 and the earliest faded one by 219/220.
        // Echo and reverb tails are faded too.
        const auto fade = std::min(frames, static_cast<std::size_t>(kOneShotFadeSeconds * kSampleRate));
        for (auto& channel : mix) {
            for (std::size_t i = 0; i < fade; ++i) {
                channel[frames - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
            }
        }
    }

    // One peak is taken across all channels, so the shared gain keeps the stereo balance.
    double peak = 0;
    for (const auto& channel : mix) {
        for (const double x : channel) {
            // Must come before the maximum: `std::max(peak, NaN)` returns `peak`, so a NaN would
            // otherwise go unnoticed.
            if (!std::isfinite(x)) {
                return {std::nullopt, at(recipe, recipe.line) + "'" + recipe.name +
                                          "' renders samples that are not numbers (an unstable filter?)"};
            }
            peak = std::max(peak, std::fabs(x));
        }
    }
    // Also keeps the division below from blowing up a near-zero peak.
    if (peak < kSilence) {
        return {std::nullopt, at(recipe, recipe.line) + "'" + recipe.name + "' renders silence"};
    }

    // With a peak of 0.25 and a target of -6 dB, the gain is 0.501 / 0.25, about 2.0.
    const double gain = std::pow(10.0, recipe.peakDb / 20.0) / peak;
    AudioBuffer audio;
    audio.sampleRate = kSampleRate;
    for (const auto& channel : mix) {
        std::vector<float> out(channel.size());
        std::transform(channel.begin(), channel.end(), out.begin(),
                       [gain](double x) { return static_cast<float>(x * gain); });
        audio.channels.push_back(std::move(out));
    }
    return {std::move(audio), {}};
}

} // namespace rt::soundgen
