#pragma once

#include "runtime/core/Runtime.h"
#include "runtime/platform/options/CommandLine.h"

#include <filesystem>

namespace services {

enum class Front { Window, Headless };

/// The desktop's stand-ins for the phone's services, as the settings choose them: the settings
/// themselves (defaults, `--settings FILE`, `--simulate SERVICE`, `--set key=value`), the device
/// facts, the simulated advertising extension, the cross-promotion plugin and the file-save
/// dialogue (a desktop chooser in the window, straight to the pictures folder headless).
/// `defaultSettings` is the versioned settings file of the game's data folder.
void installDesktopServices(rt::Runtime& runtime, const rt::CommandLine& options, Front front,
                            const std::filesystem::path& defaultSettings);

} // namespace services
