/*
 * Turns a note name into a MIDI note number and that into an equal-tempered frequency.
 */
#include "tools/soundgen/NoteName.h"

#include <array>
#include <charconv>
#include <cmath>

namespace rt::soundgen {

std::optional<double> noteFrequency(std::string_view name) {
    // Semitones above C for the letters A to G.
    constexpr std::array<int, 7> kFromC = {9, 11, 0, 2, 4, 5, 7};
    if (name.size() < 2 || name.front() < 'A' || name.front() > 'G') {
        return std::nullopt;
    }
    int semitone = kFromC[static_cast<std::size_t>(name.front() - 'A')];
    std::size_t pos = 1;
    if (name[pos] == '#' || name[pos] == 'b') {
        semitone += name[pos] == '#' ? 1 : -1;
        ++pos;
    }
    int octave = 0;
    const char* first = name.data() + pos;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, octave);
    // Requiring end == last rejects trailing characters, as in "C4x".
    if (error != std::errc() || end != last || first == last || octave < -1 || octave > 9) {
        return std::nullopt;
    }
    // A4 gives 12 * 5 + 9 = 69 and so 440 Hz. Cb4 gives 12 * 5 - 1 = 59, the same as B3.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

} // namespace rt::soundgen
