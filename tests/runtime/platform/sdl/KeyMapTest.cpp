/*
 * Checks the table-like function that turns an SDL key and its modifiers into a target, a key
 * meaning and a key code. The game receives ordinary keys, and the full-screen keys are held back
 * for the window.
 */
#include "runtime/platform/sdl/KeyMap.h"

#include <gtest/gtest.h>

namespace rt::sdl {
namespace {

TEST(KeyMapTest, EachKeyMeansWhatThePhoneKeysMean) {
    // The last three fields are the expected result, and name only labels a failure.
    struct Case {
        const char* name;
        SDL_Keycode key;
        Uint16 modifiers;
        KeyTarget target;
        Key meaning;
        unsigned keyCode;
    };
    // SDL reports letters in lower case, while the expected code is the capital: SDLK_q gives 'Q'.
    // A key with no known code still goes to the game, as Other with 0. Alt on either side matters
    // only with the two Enter keys, so Alt+Escape is still Back. The full-screen rows carry Other
    // and 0 because no key is passed on.
    const Case cases[] = {
        {"Escape", SDLK_ESCAPE, KMOD_NONE, KeyTarget::Game, Key::Back, 27},
        {"AC Back", SDLK_AC_BACK, KMOD_NONE, KeyTarget::Game, Key::Back, 16777238},
        {"F1", SDLK_F1, KMOD_NONE, KeyTarget::Game, Key::Menu, 112},
        {"Menu", SDLK_MENU, KMOD_NONE, KeyTarget::Game, Key::Menu, 16777234},
        {"the context-menu key", SDLK_APPLICATION, KMOD_NONE, KeyTarget::Game, Key::Menu, 16777234},
        {"AC Search", SDLK_AC_SEARCH, KMOD_NONE, KeyTarget::Game, Key::Search, 16777247},
        {"a letter", SDLK_q, KMOD_NONE, KeyTarget::Game, Key::Other, 'Q'},
        {"a digit", SDLK_7, KMOD_NONE, KeyTarget::Game, Key::Other, '7'},
        {"F2", SDLK_F2, KMOD_NONE, KeyTarget::Game, Key::Other, 113},
        {"F12", SDLK_F12, KMOD_NONE, KeyTarget::Game, Key::Other, 123},
        {"Enter", SDLK_RETURN, KMOD_NONE, KeyTarget::Game, Key::Other, 13},
        {"Shift+Enter", SDLK_RETURN, KMOD_LSHIFT, KeyTarget::Game, Key::Other, 13},
        {"Escape with Alt", SDLK_ESCAPE, KMOD_LALT, KeyTarget::Game, Key::Back, 27},
        {"a key without a code", SDLK_VOLUMEUP, KMOD_NONE, KeyTarget::Game, Key::Other, 0},
        {"F11", SDLK_F11, KMOD_NONE, KeyTarget::ToggleFullScreen, Key::Other, 0},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, KeyTarget::ToggleFullScreen, Key::Other, 0},
        {"AltGr+Enter", SDLK_RETURN, KMOD_RALT, KeyTarget::ToggleFullScreen, Key::Other, 0},
        {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_LALT, KeyTarget::ToggleFullScreen, Key::Other, 0},
    };
    for (const auto& c : cases) {
        const KeyAction action = keyAction(c.key, c.modifiers);
        EXPECT_EQ(action.target, c.target) << c.name;
        EXPECT_EQ(action.key, c.meaning) << c.name;
        EXPECT_EQ(action.keyCode, c.keyCode) << c.name;
    }
}

} // namespace
} // namespace rt::sdl
