#pragma once

#include "runtime/core/Library.h"

namespace game {

/// Links the game's classes to the art's symbols (the names the art's `class` lines use).
void registerGameClasses(rt::Library& library);

} // namespace game
