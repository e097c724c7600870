#pragma once

#include <optional>
#include <string_view>

namespace rt::soundgen {

/// The frequency in Hz of a note name in scientific pitch: a letter A to G, an optional '#'
/// or 'b', and an octave from -1 to 9 ("A4" is 440 Hz, "C4" middle C, "F#3", "Bb5").
/// Nothing for anything else.
std::optional<double> noteFrequency(std::string_view name);

} // namespace rt::soundgen
