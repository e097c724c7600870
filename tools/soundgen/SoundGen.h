#pragma once

#include <string>
#include <vector>

namespace rt::soundgen {

/// The soundgen command: `soundgen RECIPE.sound OUT.wav` parses the recipe, renders it and
/// writes the WAV file. Problems go to the log as "soundgen: FILE:LINE: what is wrong".
/// Returns the process exit code: 0 done, 1 the recipe or the output failed, 2 bad usage.
int runSoundGen(const std::vector<std::string>& args);

} // namespace rt::soundgen
