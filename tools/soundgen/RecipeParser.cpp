/*
 * Turns recipe text into a Recipe, or into one message of the form file:line: reason. The text is
 * fed line by line to a Parser, which splits each line into a command and its Keys; the command's
 * handler takes the keys it understands, and a key left over is an error. A failure throws
 * ParseError up to parseText, so parsing stops at the first fault. The order of lines matters: the
 * sound line comes first because later lines check against its length, tempo and loop mode, and a
 * voice must be defined before a line that uses it.
 */
#include "tools/soundgen/RecipeParser.h"

#include "tools/soundgen/NoteName.h"
#include "tools/soundgen/RecipeValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace rt::soundgen {
namespace {

// Compared with the size on disk before the content is loaded, so an oversized file is refused
// without being read into memory.
constexpr std::uintmax_t kMaxFileBytes = 1U << 20U;

// Raised inside this file only; parseText turns it into the result's message.
struct ParseError {
    // Holds the reason alone; parseText puts the file and line in front of it.
    std::string message;
};

[[noreturn]] void fail(std::string message) {
    throw ParseError{std::move(message)};
}

std::string show(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The key=value words of one line. Commands take the keys they know; whatever is left is
// reported as unknown.
class Keys {
public:
    // Splits at the first '=', so a value may itself contain one. A word with an empty key or an
    // empty value is refused here, which lets the methods below rely on non-empty text. Keys and
    // values are copied, so they do not depend on the line's memory.
    Keys(std::string command, const std::vector<std::string_view>& words) : m_command(std::move(command)) {
        for (const auto word : words) {
            const auto eq = word.find('=');
            if (eq == std::string_view::npos || eq == 0 || eq + 1 == word.size()) {
                fail("expected key=value, found '" + std::string(word) + "'");
            }
            std::string key(word.substr(0, eq));
            if (m_values.contains(key)) {
                fail("key '" + key + "' given twice");
            }
            m_values.emplace(std::move(key), std::string(word.substr(eq + 1)));
        }
    }

    [[nodiscard]] const std::string& command() const { return m_command; }

    // Removes the key as it hands out the value. That is how finish can tell which keys nobody
    // asked for, and it means a second take of the same key finds nothing.
    std::optional<std::string> take(const std::string& key) {
        const auto it = m_values.find(key);
        if (it == m_values.end()) {
            return std::nullopt;
        }
        std::string value = std::move(it->second);
        m_values.erase(it);
        return value;
    }

    // An empty result means just that the key was absent, so callers can add value_or for a
    // default; a malformed value throws instead of falling back silently.
    std::optional<Range> range(const std::string& key, double lo, double hi,
                               NoteNames notes = NoteNames::Refused) {
        const auto text = take(key);
        if (!text) {
            return std::nullopt;
        }
        const auto value = parseRange(*text, notes);
        if (!value) {
            fail("'" + key + "' needs a number" +
                 std::string(notes == NoteNames::Accepted ? " or note name" : "") +
                 " or a range lo..hi, found '" + *text + "'");
        }
        // Both ends have to fit: with limits of 10 and 20000, a range of 5..100 is refused for its
        // lower end even though part of it is valid.
        if (value->lo < lo || value->hi > hi) {
            fail("'" + key + "' must be between " + show(lo) + " and " + show(hi) + ", found '" + *text +
                 "'");
        }
        return value;
    }

    std::optional<double> number(const std::string& key, double lo, double hi) {
        const auto text = take(key);
        if (!text) {
            return std::nullopt;
        }
        const auto value = parseNumber(*text);
        if (!value) {
            fail("'" + key + "' needs a number, found '" + *text + "'");
        }
        if (*value < lo || *value > hi) {
            fail("'" + key + "' must be between " + show(lo) + " and " + show(hi) + ", found '" + *text +
                 "'");
        }
        return value;
    }

    std::optional<int> whole(const std::string& key, int lo, int hi) {
        const auto text = take(key);
        const auto value = text ? parseNumber(*text) : std::nullopt;
        // The value is read as a double and compared with its floor, so 2.5 is refused. The limits
        // are checked before the cast below, which therefore cannot overflow an int.
        if (text && (!value || *value != std::floor(*value) || *value < lo || *value > hi)) {
            fail("'" + key + "' needs a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", found '" + *text + "'");
        }
        return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
    }

    template <typename T>
    std::optional<T> choice(const std::string& key, const std::vector<std::pair<std::string, T>>& options) {
        const auto text = take(key);
        if (!text) {
            return std::nullopt;
        }
        // The names are gathered during the search, so that a failed search can list the accepted
        // words in its message.
        std::string names;
        for (const auto& [name, value] : options) {
            if (name == *text) {
                return value;
            }
            names += (names.empty() ? "" : ", ") + name;
        }
        fail("'" + key + "' must be one of " + names + ", found '" + *text + "'");
    }

    // The argument is evaluated before the call, so a value that is present but wrong has already
    // failed with its own message, and this one appears just for an absent key.
    template <typename T>
    T required(std::optional<T> value, const std::string& key) {
        if (!value) {
            fail("'" + m_command + "' needs '" + key + "='");
        }
        return *value;
    }

    // To be called after the command's handler has taken its keys. With several left over, the
    // map's order makes the alphabetically first the one reported.
    void finish() const {
        if (!m_values.empty()) {
            fail("unknown key '" + m_values.begin()->first + "' for '" + m_command + "'");
        }
    }

private:
    std::string m_command;
    std::map<std::string, std::string> m_values;
};

// Which voice keys a command accepts: drones have no envelope and no glide.
enum class VoiceKeys { Note, Drone };

// Collects the recipe over successive calls to line, in file order. Call finish once, after the
// last line, because it moves the recipe out. The current line number is kept as state so that
// helpers can fail without being told where they are.
class Parser {
public:
    Parser(std::string file, std::string name) {
        m_recipe.file = std::move(file);
        m_recipe.name = std::move(name);
    }

    void line(int number, std::string_view text) {
        // Set before anything can fail, so that an error in this line is reported with this line's
        // number. Blank and comment lines count too.
        m_line = number;
        const auto words = split(stripComment(text));
        if (words.empty()) {
            return;
        }
        const std::string command(words.front());
        std::vector<std::string_view> rest(words.begin() + 1, words.end());
        std::vector<std::string_view> notes;
        if (command == "seq") {
            // The colon has to stand as a word of its own, which keeps it apart from those inside
            // notes: in "seq gate=0.5 : C5:1 D5:1" the key goes to rest and the two notes to
            // notes. The notes are copied first, since erasing invalidates the iterator.
            const auto colon = std::find(rest.begin(), rest.end(), ":");
            if (colon == rest.end()) {
                fail("'seq' needs ' : ' followed by its notes");
            }
            notes.assign(colon + 1, rest.end());
            rest.erase(colon, rest.end());
        }
        Keys keys(command, rest);
        // Checked for each command, so the handlers below can rely on the length, tempo and loop
        // mode being set.
        if (!m_hasHeader && command != "sound") {
            fail("the first command must be 'sound', found '" + command + "'");
        }
        if (command == "sound") {
            header(keys);
        } else if (command == "voice") {
            voicePreset(keys);
        } else if (command == "play") {
            play(keys);
        } else if (command == "scatter") {
            scatter(keys);
        } else if (command == "seq") {
            sequence(keys, notes);
        } else if (command == "drone") {
            drone(keys);
        } else if (command == "filter" || command == "echo" || command == "reverb") {
            effect(keys);
        } else {
            fail("unknown command '" + command + "'");
        }
        // Shared by all commands: a key that the handler did not take ends the parse here. A new
        // handler has to take each key it supports, or that key is reported as unknown.
        keys.finish();
    }

    Recipe finish() {
        if (!m_hasHeader) {
            m_line = 1;
            fail("no 'sound' line: the recipe is empty");
        }
        m_line = m_recipe.line;
        if (m_recipe.events.empty() && m_recipe.drones.empty()) {
            fail("nothing to play: no play, scatter, seq or drone line");
        }
        return std::move(m_recipe);
    }

    [[nodiscard]] int currentLine() const { return m_line; }

private:
    static std::string_view stripComment(std::string_view text) {
        // '#' starts a comment at the start of a line or after a space, so "F#4" stays a note.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
                return text.substr(0, i);
            }
        }
        return text;
    }

    static std::vector<std::string_view> split(std::string_view text) {
        std::vector<std::string_view> words;
        std::size_t i = 0;
        while (i < text.size()) {
            // Counting '\r' as a space makes files with Windows line ends work, since parseText
            // cuts lines at '\n' alone and leaves the '\r' at the end.
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) {
                ++i;
            }
            const std::size_t start = i;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
                ++i;
            }
            if (i > start) {
                words.push_back(text.substr(start, i - start));
            }
        }
        return words;
    }

    void header(Keys& keys) {
        if (m_hasHeader) {
            fail("'sound' given twice (first on line " + std::to_string(m_recipe.line) + ")");
        }
        m_hasHeader = true;
        // Kept for later messages: a second sound line names this one, and finish points here when
        // nothing plays.
        m_recipe.line = m_line;
        m_recipe.length = keys.required(keys.number("length", 0.01, 60), "length");
        m_recipe.peakDb = keys.required(keys.number("peak", -60, -1), "peak");
        // The range check above includes its upper limit, so exactly -1 gets through it and is
        // refused here.
        if (m_recipe.peakDb >= -1.0) {
            fail("'peak' must stay below -1 dBFS so nothing clips");
        }
        m_recipe.loop =
            keys.choice<LoopMode>("loop", {{"no", LoopMode::OneShot}, {"yes", LoopMode::Seamless}})
                .value_or(LoopMode::OneShot);
        m_recipe.channels = keys.whole("channels", 1, 2).value_or(1);
        // The upper limit is 2^53. Up to there a double holds each whole number exactly; beyond
        // it, neighbouring seeds would turn into the same value.
        m_recipe.seed = static_cast<std::uint64_t>(keys.number("seed", 0, 9007199254740992.0).value_or(1));
        m_recipe.tempo = keys.number("tempo", 20, 300).value_or(120);
    }

    // Overrides v with the keys given and leaves the rest as they were, which is what lets a line
    // start from a preset and change a single value. Keys meant for notes alone are not taken for
    // a drone, so attack= on a drone line is left over and reported as unknown.
    void voiceKeys(Keys& keys, Voice& v, VoiceKeys allowed) {
        v.source = keys.choice<Source>("wave", {{"sine", Source::Sine},
                                                {"triangle", Source::Triangle},
                                                {"square", Source::Square},
                                                {"saw", Source::Saw},
                                                {"white", Source::WhiteNoise},
                                                {"pink", Source::PinkNoise}})
                       .value_or(v.source);
        v.amp = keys.range("amp", 0, 10).value_or(v.amp);
        v.freq = keys.range("freq", 10, 20000, NoteNames::Accepted).value_or(v.freq);
        v.vibrato = keys.range("vibrato", 0, 12).value_or(v.vibrato);
        v.vibratoRate = keys.range("vibrato_rate", 0.01, 100).value_or(v.vibratoRate);
        v.tremolo = keys.range("tremolo", 0, 1).value_or(v.tremolo);
        v.tremoloRate = keys.range("tremolo_rate", 0.01, 100).value_or(v.tremoloRate);
        v.fmRatio = keys.range("fm_ratio", 0.01, 32).value_or(v.fmRatio);
        v.fmIndex = keys.range("fm_index", 0, 50).value_or(v.fmIndex);
        v.unison = keys.whole("unison", 1, 8).value_or(v.unison);
        v.detune = keys.range("detune", 0, 100).value_or(v.detune);
        // The optional is nested: the outer one tells whether the key was given, the inner one
        // whether there is a filter. So filter=none switches off a filter inherited from a preset,
        // while leaving the key out keeps it.
        if (const auto filter =
                keys.choice<std::optional<FilterType>>("filter", {{"none", std::nullopt},
                                                                  {"lowpass", FilterType::LowPass},
                                                                  {"highpass", FilterType::HighPass},
                                                                  {"bandpass", FilterType::BandPass}})) {
            v.filter = *filter;
        }
        v.cutoff = keys.range("cutoff", 20, 20000).value_or(v.cutoff);
        v.q = keys.range("q", 0.1, 30).value_or(v.q);
        v.pan = keys.range("pan", -1, 1).value_or(v.pan);
        if (allowed == VoiceKeys::Note) {
            const auto to = keys.range("to", 10, 20000, NoteNames::Accepted);
            const auto bend = keys.range("bend", -48, 48);
            // The conflict is an error within one line only. Between a preset and a line that uses
            // it, the later one wins.
            if (to && bend) {
                fail("give either 'to' or 'bend', not both");
            }
            if (to) {
                v.to = to;
            }
            if (bend) {
                v.bend = *bend;
                // A target in 'to' takes precedence over a bend, so one inherited from the preset
                // has to go or the new bend would have no effect. The other way round nothing
                // needs clearing.
                v.to.reset();
            }
            if (const auto glide = keys.range("glide", 0.001, 60)) {
                v.glide = glide;
            }
            v.sweep = keys.choice<Sweep>("sweep", {{"exp", Sweep::Exponential}, {"lin", Sweep::Linear}})
                          .value_or(v.sweep);
            v.attack = keys.range("attack", 0.001, 10).value_or(v.attack);
            v.decay = keys.range("decay", 0.001, 20).value_or(v.decay);
            v.sustain = keys.range("sustain", 0, 1).value_or(v.sustain);
            v.release = keys.range("release", 0.002, 20).value_or(v.release);
            if (const auto cutoffTo = keys.range("cutoff_to", 20, 20000)) {
                v.cutoffTo = cutoffTo;
            }
        }
        // Tested on the merged voice, not on the keys of this line: a preset with wave=sine and
        // fm_index=2 fails when a play line changes it to wave=saw. The upper end decides, so a
        // range of 0..2 counts as modulation.
        if (v.fmIndex.hi > 0 && v.source != Source::Sine) {
            fail("frequency modulation ('fm_index') needs wave=sine");
        }
    }

    // A copy of the preset named by "voice=", or the defaults.
    Voice startVoice(Keys& keys) {
        const auto name = keys.take("voice");
        if (!name) {
            return {};
        }
        const auto it = m_voices.find(*name);
        if (it == m_voices.end()) {
            fail("no voice named '" + *name + "' above this line");
        }
        return it->second;
    }

    // Defines a preset, which may itself start from an earlier one through voice=. Its name is
    // stored last, so a voice cannot refer to itself. Presets accept the full set of note keys,
    // even if a drone later uses them.
    void voicePreset(Keys& keys) {
        const auto name = keys.take("name");
        if (!name) {
            fail("'voice' needs 'name='");
        }
        for (const char c : *name) {
            // The cast matters: std::isalnum is undefined for negative values, which a plain char
            // can hold for non-ASCII bytes.
            if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
                fail("voice names use letters, digits and '_', found '" + *name + "'");
            }
        }
        if (m_voices.contains(*name)) {
            fail("voice '" + *name + "' is defined twice");
        }
        Voice v = startVoice(keys);
        voiceKeys(keys, v, VoiceKeys::Note);
        m_voices.emplace(*name, v);
    }

    Range startTime(Keys& keys, std::optional<Range> fallback) {
        const auto at = keys.range("at", 0, 60);
        if (!at && !fallback) {
            fail("'" + keys.command() + "' needs 'at='");
        }
        const Range value = at.value_or(*fallback);
        // The latest possible start decides. In a sound of 2 seconds, at=1..2 is refused because
        // its upper end touches the end, although most draws would fit.
        if (value.hi >= m_recipe.length) {
            fail("'at' must be before the sound's end (" + show(m_recipe.length) + " s)");
        }
        return value;
    }

    void play(Keys& keys) {
        Event event;
        event.line = m_line;
        event.voice = startVoice(keys);
        voiceKeys(keys, event.voice, VoiceKeys::Note);
        event.at = startTime(keys, std::nullopt);
        event.dur = keys.required(keys.range("dur", 0.001, 60), "dur");
        m_recipe.events.push_back(event);
    }

    // Adds the same event count times. The copies are equal here and differ once each draws its
    // own values from the ranges, so fixed values throughout would stack identical notes.
    void scatter(Keys& keys) {
        const int count = keys.required(keys.whole("count", 1, 10000), "count");
        Event event;
        event.line = m_line;
        event.voice = startVoice(keys);
        voiceKeys(keys, event.voice, VoiceKeys::Note);
        // Without at= the start may fall anywhere in the sound. The factor keeps the upper end
        // just below the length, since startTime refuses a start equal to it.
        event.at = startTime(keys, Range{0, m_recipe.length * (1 - 1e-9)});
        event.dur = keys.required(keys.range("dur", 0.001, 60), "dur");
        m_recipe.events.insert(m_recipe.events.end(), static_cast<std::size_t>(count), event);
    }

    void drone(Keys& keys) {
        // The loop mode is already known, because the sound line has to come first.
        if (m_recipe.loop != LoopMode::Seamless) {
            fail("'drone' sounds through a loop: it needs loop=yes on the 'sound' line");
        }
        Drone layer;
        layer.line = m_line;
        layer.voice = startVoice(keys);
        voiceKeys(keys, layer.voice, VoiceKeys::Drone);
        m_recipe.drones.push_back(layer);
    }

    // Lays notes end to end on a beat counter and turns each pitch into an event with a fixed
    // start and duration. The voice keys on the line form a base that is copied for each event; a
    // note replaces its frequency and scales its loudness.
    void sequence(Keys& keys, const std::vector<std::string_view>& notes) {
        Event base;
        base.line = m_line;
        base.voice = startVoice(keys);
        voiceKeys(keys, base.voice, VoiceKeys::Note);
        const double startBeat = keys.number("beat", 0, 10000).value_or(0);
        const int repeat = keys.whole("repeat", 1, 256).value_or(1);
        const double gate = keys.number("gate", 0.05, 1).value_or(0.9);
        const auto bar = keys.number("bar", 0.25, 64);
        if (notes.empty()) {
            fail("'seq' has no notes after ':'");
        }
        const double secondsPerBeat = 60.0 / m_recipe.tempo;
        double beat = startBeat;
        // The beat counter runs on from one pass to the next, so repeats follow without a gap. Bar
        // numbers start again at 1, so a message names the bar as written.
        for (int pass = 0; pass < repeat; ++pass) {
            double barStart = beat;
            int barNumber = 1;
            for (const auto token : notes) {
                if (token == "|") {
                    // A '|' takes no time; it only closes the bar for the length check.
                    checkBar(bar, beat - barStart, barNumber++);
                    barStart = beat;
                    continue;
                }
                const auto [pitches, beats, velocity] = noteToken(token, base.voice.freq);
                // A chord adds one event per pitch, all with the same start. A rest has no
                // pitches, so this loop does nothing and only the beat counter moves; a rest may
                // therefore run past the sound's end.
                for (const auto& pitch : pitches) {
                    const double at = beat * secondsPerBeat;
                    if (at >= m_recipe.length) {
                        fail("note '" + std::string(token) + "' starts at " + show(at) +
                             " s, after the sound's end (" + show(m_recipe.length) + " s)");
                    }
                    Event event = base;
                    event.voice.freq = pitch;
                    event.voice.amp = base.voice.amp.scaled(velocity);
                    event.at = Range::fixed(at);
                    // At tempo 120 a beat takes 0.5 s, so a note of 2 beats with gate 0.9 is held
                    // for 0.9 s while the next starts after 1 s. The release comes on top and may
                    // overlap that next note.
                    event.dur = Range::fixed(beats * gate * secondsPerBeat);
                    m_recipe.events.push_back(event);
                }
                beat += beats;
            }
            // The last bar needs no closing '|'. If there is one, beat equals barStart and the
            // empty remainder is not checked as a bar.
            if (beat > barStart) {
                checkBar(bar, beat - barStart, barNumber);
            }
        }
    }

    static void checkBar(std::optional<double> bar, double beats, int number) {
        // Without bar= any length passes. The tolerance absorbs rounding in the sum: ten notes of
        // 0.1 beats add up to slightly less than 1.
        if (bar && std::fabs(beats - *bar) > 1e-9) {
            fail("bar " + std::to_string(number) + " has " + show(beats) + " beats, expected " + show(*bar));
        }
    }

    struct NoteToken {
        std::vector<Range> pitches; // empty for a rest
        double beats = 1;
        double velocity = 1;
    };

    // "C5:1", "C4+E4+G4:2@0.7", "r:0.5" (rest), "x:1" (the voice's own frequency).
    static NoteToken noteToken(std::string_view token, Range ownFrequency) {
        const auto colon = token.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            fail("a note is PITCH:BEATS (like C5:1 or r:0.5), found '" + std::string(token) + "'");
        }
        NoteToken note;
        std::string_view timing = token.substr(colon + 1);
        if (const auto at = timing.find('@'); at != std::string_view::npos) {
            const auto velocity = parseNumber(timing.substr(at + 1));
            if (!velocity || *velocity < 0 || *velocity > 4) {
                fail("a note's loudness after '@' must be from 0 to 4, in '" + std::string(token) + "'");
            }
            note.velocity = *velocity;
            timing = timing.substr(0, at);
        }
        const auto beats = parseNumber(timing);
        if (!beats || *beats <= 0 || *beats > 64) {
            fail("a note lasts more than 0 and at most 64 beats, in '" + std::string(token) + "'");
        }
        note.beats = *beats;
        std::string_view pitches = token.substr(0, colon);
        // Only a lone "r" is a rest; inside a chord, as in "r+C4", it is refused as an unknown
        // pitch.
        if (pitches == "r") {
            return note;
        }
        while (!pitches.empty()) {
            const auto plus = pitches.find('+');
            const auto name = pitches.substr(0, plus);
            if (name == "x") {
                // The voice's frequency goes in as a range, so each event can still draw its own
                // pitch from it; a named note is fixed.
                note.pitches.push_back(ownFrequency);
            } else if (const auto hz = noteFrequency(name)) {
                note.pitches.push_back(Range::fixed(*hz));
            } else {
                fail("unknown pitch '" + std::string(name) + "' in '" + std::string(token) +
                     "' (use a note like C5, F#4, Bb3, or r for a rest, x for the voice's frequency)");
            }
            pitches = plus == std::string_view::npos ? std::string_view() : pitches.substr(plus + 1);
        }
        return note;
    }

    // Appends one effect to the chain; the order of the lines becomes the order in which effects
    // are applied. Optional keys that are absent keep the defaults of MasterEffect.
    void effect(Keys& keys) {
        MasterEffect fx;
        fx.line = m_line;
        if (keys.command() == "filter") {
            fx.kind = MasterEffect::Kind::Filter;
            fx.filterType =
                keys.required(keys.choice<FilterType>("type", {{"lowpass", FilterType::LowPass},
                                                               {"highpass", FilterType::HighPass},
                                                               {"bandpass", FilterType::BandPass}}),
                              "type");
            fx.cutoff = keys.required(keys.number("cutoff", 20, 20000), "cutoff");
            fx.q = keys.number("q", 0.1, 30).value_or(fx.q);
        } else if (keys.command() == "echo") {
            fx.kind = MasterEffect::Kind::Echo;
            fx.delay = keys.required(keys.number("delay", 0.01, 2), "delay");
            fx.feedback = keys.number("feedback", 0, 0.9).value_or(fx.feedback);
            fx.mix = keys.number("mix", 0, 1).value_or(fx.mix);
        } else {
            // Only reverb can reach this branch, as line sends no other commands here. A further
            // effect needs its own branch as well as an entry in line.
            fx.kind = MasterEffect::Kind::Reverb;
            fx.size = keys.number("size", 0, 1).value_or(fx.size);
            fx.damp = keys.number("damp", 0, 1).value_or(fx.damp);
            fx.mix = keys.number("mix", 0, 1).value_or(fx.mix);
        }
        m_recipe.effects.push_back(fx);
    }

    Recipe m_recipe;
    // Filled as lines are read, so a lookup finds only the presets defined further up.
    std::map<std::string, Voice> m_voices;
    bool m_hasHeader = false;
    int m_line = 0;
};

} // namespace

ParseResult RecipeParser::parseText(std::string_view text, const std::string& file, const std::string& name) {
    // Declared outside the try block so that the handler can still ask it for the line that
    // failed.
    Parser parser(file, name);
    try {
        int number = 0;
        while (!text.empty()) {
            const auto end = text.find('\n');
            parser.line(++number, text.substr(0, end));
            // The last line may lack a '\n': substr then takes all that remains, and the empty
            // view ends the loop.
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
        return {parser.finish(), {}};
    } catch (const ParseError& error) {
        return {std::nullopt, file + ":" + std::to_string(parser.currentLine()) + ": " + error.message};
    }
}

ParseResult RecipeParser::parseFile(const std::filesystem::path& path) {
    const std::string label = path.string();
    std::error_code ec;
    // The overload with an error code turns a missing file into a message rather than an
    // exception.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return {std::nullopt, label + ": cannot read the recipe: " + ec.message()};
    }
    if (size > kMaxFileBytes) {
        return {std::nullopt, label + ": the recipe is larger than 1 MiB"};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // A known size does not prove that the file can be opened; a failed open shows up here. An
    // empty file gets past this and is reported by the parser as having no sound line.
    if (!in && !in.eof()) {
        return {std::nullopt, label + ": cannot read the recipe"};
    }
    return parseText(content.str(), label, path.stem().string());
}

} // namespace rt::soundgen
