/*
 * Runs parsing, rendering and writing in turn, and stops at the first stage that fails after
 * logging its message. The output path is not touched until a complete sound exists.
 */
#include "tools/soundgen/SoundGen.h"

#include "runtime/core/Log.h"
#include "tools/soundgen/RecipeParser.h"
#include "tools/soundgen/Renderer.h"
#include "tools/soundgen/WavWriter.h"

namespace rt::soundgen {

int runSoundGen(const std::vector<std::string>& args) {
    // Exactly the recipe and the output path are expected, so the program name must not be in
    // `args`.
    if (args.size() != 2) {
        Log::write("soundgen: usage: soundgen RECIPE.sound OUT.wav");
        return 2;
    }
    const auto parsed = RecipeParser::parseFile(args[0]);
    if (!parsed.recipe) {
        Log::write("soundgen: " + parsed.error);
        return 1;
    }
    const auto rendered = Renderer::render(*parsed.recipe);
    if (!rendered.audio) {
        Log::write("soundgen: " + rendered.error);
        return 1;
    }
    const auto written = WavWriter::write(args[1], *rendered.audio);
    if (!written.ok) {
        Log::write("soundgen: " + written.error);
        return 1;
    }
    return 0;
}

} // namespace rt::soundgen
