/*
 * Translates SDL keys into the game's key and code, after first taking out the full-screen
 * shortcuts. Keys with a role of their own are matched by name, and the rest get a code from a
 * table of ranges and single keys.
 */
#include "runtime/platform/sdl/KeyMap.h"

namespace rt::sdl {

namespace {

// The phone runtime's codes for its hardware keys.
constexpr unsigned kBackCode = 16777238;
constexpr unsigned kMenuCode = 16777234;
constexpr unsigned kSearchCode = 16777247;

// Letters and function keys are runs of consecutive values in SDL, so an offset is enough: c gives
// 67, F5 gives 116. F1 and F11 are dealt with in keyAction before this is reached.
unsigned otherKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return unsigned('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return unsigned(key);
    if (key >= SDLK_F2 && key <= SDLK_F12)
        return 113 + unsigned(key - SDLK_F2);
    switch (key) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_SPACE:
        return 32;
    case SDLK_LEFT:
        return 37;
    case SDLK_UP:
        return 38;
    case SDLK_RIGHT:
        return 39;
    case SDLK_DOWN:
        return 40;
    case SDLK_DELETE:
        return 46;
    default:
        return 0;
    }
}

} // namespace

KeyAction keyAction(SDL_Keycode key, Uint16 modifiers) {
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    // Tested first, since Enter with Alt would otherwise reach the game as code 13.
    if (key == SDLK_F11 || (enter && (modifiers & KMOD_ALT) != 0))
        return {KeyTarget::ToggleFullScreen, Key::Other, 0};
    switch (key) {
    case SDLK_ESCAPE:
        return {KeyTarget::Game, Key::Back, 27};
    case SDLK_AC_BACK:
        return {KeyTarget::Game, Key::Back, kBackCode};
    case SDLK_F1:
        return {KeyTarget::Game, Key::Menu, 112};
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return {KeyTarget::Game, Key::Menu, kMenuCode};
    case SDLK_AC_SEARCH:
        return {KeyTarget::Game, Key::Search, kSearchCode};
    default:
        return {KeyTarget::Game, Key::Other, otherKeyCode(key)};
    }
}

} // namespace rt::sdl
