#pragma once

#include "runtime/core/Event.h"

#include <SDL_keyboard.h>

namespace rt::sdl {

/// Who a key press is for: the game, or the window itself.
enum class KeyTarget { Game, ToggleFullScreen };

/// What a key press means.
struct KeyAction {
    KeyTarget target = KeyTarget::Game;
    Key key = Key::Other;
    /// The runtime family's key code (letters as capitals, Escape 27, F1 112, the phone keys'
    /// own codes); 0 for keys without one.
    unsigned keyCode = 0;
};

/// Escape and the back key are Back, F1 and the menu keys are Menu, the search key is Search,
/// every other key is Other; F11 and Alt+Enter are the window's full-screen toggle.
KeyAction keyAction(SDL_Keycode key, Uint16 modifiers);

} // namespace rt::sdl
