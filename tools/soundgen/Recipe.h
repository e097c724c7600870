#pragma once

#include "tools/soundgen/Biquad.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt::soundgen {

/// What a voice sounds from: a periodic waveform or noise.
enum class Source { Sine, Triangle, Square, Saw, WhiteNoise, PinkNoise };

/// How a pitch glide moves between its two frequencies.
enum class Sweep { Exponential, Linear };

/// Whether the rendered sound is a one-shot or a loop whose end runs seamlessly into its start.
enum class LoopMode { OneShot, Seamless };

/// A number the recipe gave either as a value (lo == hi) or as a range "lo..hi"; every event
/// draws its own value from a range with the recipe's seeded generator.
struct Range {
    double lo = 0;
    double hi = 0;

    static constexpr Range fixed(double value) { return {value, value}; }
    [[nodiscard]] Range scaled(double factor) const { return {lo * factor, hi * factor}; }
};

/// Everything about how one note sounds. A `voice` line names a preset of these; event lines
/// start from a preset (or these defaults) and override single keys.
struct Voice {
    Source source = Source::Sine;
    Range amp = Range::fixed(1);
    Range freq = Range::fixed(440); ///< Hz (note names are turned into Hz)
    std::optional<Range> to;        ///< glide target in Hz ...
    Range bend = Range::fixed(0);   ///< ... or in semitones from `freq` (used when `to` is unset)
    std::optional<Range> glide;     ///< seconds the glide takes; the note's duration when unset
    Sweep sweep = Sweep::Exponential;
    Range attack = Range::fixed(0.005);
    Range decay = Range::fixed(0.1);
    Range sustain = Range::fixed(1);
    Range release = Range::fixed(0.05);
    Range vibrato = Range::fixed(0); ///< semitones of pitch wobble
    Range vibratoRate = Range::fixed(5);
    Range tremolo = Range::fixed(0); ///< 0..1 depth of loudness wobble
    Range tremoloRate = Range::fixed(4);
    Range fmRatio = Range::fixed(1);   ///< modulator frequency over carrier frequency (sine only)
    Range fmIndex = Range::fixed(0);   ///< modulation depth at full envelope
    int unison = 1;                    ///< copies of the oscillator, spread over `detune`
    Range detune = Range::fixed(0);    ///< cents between the lowest and highest copy
    std::optional<FilterType> filter;  ///< unset: no filter
    Range cutoff = Range::fixed(1000); ///< Hz
    std::optional<Range> cutoffTo;     ///< the cutoff glides there over the whole note
    Range q = Range::fixed(0.707);
    Range pan = Range::fixed(0); ///< -1 left .. 1 right; ignored in mono
};

/// One note or noise burst: starts at `at` seconds, held for `dur`, then released.
struct Event {
    Voice voice;
    Range at;
    Range dur;
    int line = 0;
};

/// A layer that sounds through the whole of a loop, with no envelope. Its frequencies are
/// nudged so each completes whole cycles in the loop, which keeps the wrap seamless.
struct Drone {
    Voice voice;
    int line = 0;
};

/// An effect on the whole mix, applied in recipe order.
struct MasterEffect {
    enum class Kind { Filter, Echo, Reverb };
    Kind kind = Kind::Filter;
    FilterType filterType = FilterType::LowPass;
    double cutoff = 8000;
    double q = 0.707;
    double delay = 0.25;
    double feedback = 0.3;
    double mix = 0.2;
    double size = 0.5;
    double damp = 0.5;
    int line = 0;
};

/// A parsed recipe: how to synthesise one named sound.
struct Recipe {
    std::string file; ///< where it came from, for messages
    std::string name; ///< the sound's asset name, the file name without extension
    int line = 0;     ///< the line of its `sound` header
    double length = 1;
    double peakDb = -6;
    LoopMode loop = LoopMode::OneShot;
    int channels = 1;
    std::uint64_t seed = 1;
    double tempo = 120;
    std::vector<Event> events;
    std::vector<Drone> drones;
    std::vector<MasterEffect> effects;
};

} // namespace rt::soundgen
