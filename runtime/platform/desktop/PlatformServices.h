#pragma once

#include "runtime/core/Runtime.h"
#include "runtime/platform/options/CommandLine.h"

namespace rt::desktop {

enum class AudioOutput { Device, Silent };

/// Connects the runtime to this machine: storage (below `--data-dir` when given), sound, the
/// network and the native extensions' notices, each polled between frames.
void installPlatformServices(Runtime& runtime, const CommandLine& options, AudioOutput audio);

} // namespace rt::desktop
