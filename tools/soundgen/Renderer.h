#pragma once

#include "tools/soundgen/AudioBuffer.h"
#include "tools/soundgen/Recipe.h"

#include <optional>
#include <string>

namespace rt::soundgen {

/// Rendered audio, or the reason there is none: "FILE:LINE: what is wrong".
struct RenderResult {
    std::optional<AudioBuffer> audio;
    std::string error;
};

/// Synthesises a parsed recipe at 44.1 kHz.
///
/// Every event is rendered on its own and mixed in at its start; drones run through the
/// whole sound; then the master effects run in order. A seamless loop is rendered as a
/// circle: what rings past the end continues at the start, and drones and effects are run
/// until their state repeats, so the last sample flows into the first. A one-shot ends with
/// a 5 ms fade to silence. The mix is finally scaled so its highest sample sits exactly at
/// the recipe's peak.
class Renderer {
public:
    static constexpr int kSampleRate = 44100;

    /// Renders the recipe; fails when the result is silent or not finite.
    static RenderResult render(const Recipe& recipe);
};

} // namespace rt::soundgen
