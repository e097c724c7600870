/*
 * Checks how SDL events turn into pointer, key and application events, and into requests to the
 * window. The tests build SDL events by hand and pass them straight to the router, so no window or
 * event queue takes part. What the runtime hears is written to one list of strings in order of
 * arrival, and what the window should do comes back as WindowRequests. The router and the stage
 * keep state between events, such as the pointer's position, the active finger and whether the
 * application is active, so the order of the sends matters.
 */
#include "runtime/platform/sdl/InputRouter.h"

#include "tests/support/RuntimeFixture.h"

#include <SDL_touch.h>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace rt::sdl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A router on a fresh runtime, with a stage that records the pointer events it hears (as
/// "down 640 384") and an application that records its notices.
class InputRouterTest : public rt::testing::RuntimeTest {
protected:
    InputRouter router{runtime};
    // Window and stage are the same size here, so coordinates pass through unchanged.
    ExactFit designFit{1280, 768, 1280, 768};
    std::vector<std::string> heard;

    void SetUp() override {
        for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::MOUSE_MOVE}) {
            stage().addEventListener(type, [this, type](Event& e) {
                auto& m = static_cast<MouseEvent&>(e);
                const std::string name = type == std::string(MouseEvent::MOUSE_DOWN) ? "down"
                                         : type == std::string(MouseEvent::MOUSE_UP) ? "up"
                                                                                     : "move";
                // The cast to int drops fractions, so the test positions are chosen to land on
                // whole stage units.
                heard.push_back(name + " " + std::to_string(int(m.stageX())) + " " +
                                std::to_string(int(m.stageY())));
            });
        }
        for (const char* type : {Event::ACTIVATE, Event::DEACTIVATE, Event::EXITING})
            runtime.application().addEventListener(type, [this, type](Event&) { heard.emplace_back(type); });
        runtime.application().addEventListener(KeyboardEvent::KEY_DOWN, [this](Event& e) {
            auto& k = static_cast<KeyboardEvent&>(e);
            heard.push_back("key " + std::to_string(int(k.key())) + " " + std::to_string(k.keyCode()));
            e.preventDefault(); // a back key must not quit the test's application
        });
    }

    // Each event gets fresh requests, so a flag that is set can only come from that event.
    WindowRequests send(const SDL_Event& event, const ExactFit& fit) {
        WindowRequests requests;
        router.handle(event, fit, requests);
        return requests;
    }
    WindowRequests send(const SDL_Event& event) { return send(event, designFit); }

    // Here which is the button, while mouse fills SDL's own field named which, the id of the
    // device. SDL_TOUCH_MOUSEID as that id marks a mouse event SDL made from a touch.
    static SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.which = mouse;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event motion(int x, int y, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = mouse;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1, not pixels as for the mouse.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(SDL_Keycode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

TEST_F(InputRouterTest, MouseEventsReachTheStageInStageCoordinates) {
    struct Case {
        const char* name;
        ExactFit fit;
        int x, y;
        const char* down;
    };
    // At half size, x is 100 * 1280 / 640 = 200 and y is 50 * 768 / 384 = 100. Each row presses at
    // a different stage point from the row before, because the extra move expected below comes
    // only when the pointer has to travel.
    const Case cases[] = {
        {"design size", {1280, 768, 1280, 768}, 640, 384, "down 640 384"},
        {"half size", {640, 384, 1280, 768}, 100, 50, "down 200 100"},
        {"stretched to a square", {768, 768, 1280, 768}, 384, 700, "down 640 700"},
        {"full HD", {1920, 1080, 1280, 768}, 1920, 1080, "down 1280 768"},
    };
    for (const auto& c : cases) {
        heard.clear();
        send(button(SDL_MOUSEBUTTONDOWN, c.x, c.y), c.fit);
        send(button(SDL_MOUSEBUTTONUP, c.x, c.y), c.fit);
        // Adding 4 skips the word "down" and keeps the space and the coordinates, so " 640 384" is
        // reused for the move and the release.
        const std::string up = std::string("up") + (c.down + 4);
        // A press away from the pointer moves it there first, as the mouse would have.
        EXPECT_THAT(heard, ElementsAre(std::string("move") + (c.down + 4), c.down, up)) << c.name;
    }
}

TEST_F(InputRouterTest, AMoveIsReportedAsOneTheWindowMayDrawFor) {
    EXPECT_TRUE(send(motion(10, 20)).pointerMoved);
    EXPECT_THAT(heard, ElementsAre("move 10 20"));
    // The press is where the pointer already is, and a press does not count as a pointer move.
    EXPECT_FALSE(send(button(SDL_MOUSEBUTTONDOWN, 10, 20)).pointerMoved);
}

TEST_F(InputRouterTest, TheWheelTurnsLinesUpOrDownWhateverWayTheSystemFlipsIt) {
    std::vector<int> turns;
    stage().addEventListener(MouseEvent::MOUSE_WHEEL,
                             [&](Event& e) { turns.push_back(static_cast<MouseEvent&>(e).delta()); });
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    send(wheel);
    // The same event is sent again with only the direction changed, so 2 turns into -2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    send(wheel);
    wheel.wheel.y = 0; // a sideways turn
    send(wheel);
    // Two entries for three sends: a turn with no vertical part raises no wheel event.
    EXPECT_THAT(turns, ElementsAre(2, -2));
}

TEST_F(InputRouterTest, OtherButtonsAndTheMouseSdlMakesFromTouchesAreIgnored) {
    send(button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));
    send(button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_MIDDLE));
    send(button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(send(motion(7, 7, SDL_TOUCH_MOUSEID)).pointerMoved);
    EXPECT_THAT(heard, IsEmpty());
    // Beyond the silence in the list, the stage must not be left believing that a button is held.
    EXPECT_FALSE(stage().isPointerDown());
}

TEST_F(InputRouterTest, TheFirstFingerIsThePointerUntilItLifts) {
    const ExactFit small(400, 300, 1280, 768); // touch positions do not depend on the window's size
    send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), small);
    send(finger(SDL_FINGERDOWN, 8, 0.25f, 0.25f), small); // a second finger: ignored
    send(finger(SDL_FINGERMOTION, 8, 0.3f, 0.3f), small);
    send(finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), small);
    send(finger(SDL_FINGERUP, 8, 0.3f, 0.3f), small);
    send(finger(SDL_FINGERUP, 7, 0.75f, 0.5f), small);
    // Once the first has lifted, the next finger down is the pointer.
    send(finger(SDL_FINGERDOWN, 8, 0.25f, 0.25f), small);
    // Finger 7 goes from 0.5 * 1280 = 640 to 0.75 * 1280 = 960. The second "move 960 384" comes
    // with its lift, which places the pointer before releasing it. Finger 8 leaves no trace until
    // it lands again at (320, 192).
    EXPECT_THAT(heard, ElementsAre("move 640 384", "down 640 384", "move 960 384", "move 960 384",
                                   "up 960 384", "move 320 192", "down 320 192"));
    // The last finger down has not been lifted.
    EXPECT_TRUE(stage().isPointerDown());
}

TEST_F(InputRouterTest, KeysGoToTheApplicationButTheFullScreenToggleStaysWithTheWindow) {
    // Escape is for the application, which hears it as Back, so the window is asked for nothing.
    EXPECT_FALSE(send(key(SDLK_ESCAPE)).toggleFullScreen);
    send(key(SDLK_ESCAPE, KMOD_NONE, 1)); // held: still one press
    send(key(SDLK_F1));
    send(key(SDLK_AC_SEARCH));
    send(key(SDLK_x));
    EXPECT_TRUE(send(key(SDLK_F11)).toggleFullScreen);
    EXPECT_TRUE(send(key(SDLK_RETURN, KMOD_LALT)).toggleFullScreen);
    // Builds the same text as the fixture's key listener, so the two formats must change together.
    const auto code = [](Key k, unsigned c) {
        return "key " + std::to_string(int(k)) + " " + std::to_string(c);
    };
    // Four entries for seven key events: the held Escape, F11 and Alt+Enter never reach the
    // application.
    EXPECT_THAT(heard, ElementsAre(code(Key::Back, 27), code(Key::Menu, 112), code(Key::Search, 16777247),
                                   code(Key::Other, 'X')));
}

// Losing focus and being minimised lead to one inactive state, and a notice goes out only when
// that state changes. Six window events therefore give four notices.
TEST_F(InputRouterTest, FocusAndMinimisingAreDeactivateAndActivate) {
    send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    send(window(SDL_WINDOWEVENT_MINIMIZED)); // already inactive: no second notice
    send(window(SDL_WINDOWEVENT_RESTORED));
    send(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    send(window(SDL_WINDOWEVENT_MINIMIZED));
    send(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_THAT(heard, ElementsAre("deactivate", "activate", "deactivate", "activate"));
    EXPECT_TRUE(send(window(SDL_WINDOWEVENT_EXPOSED)).redraw);
    EXPECT_TRUE(send(window(SDL_WINDOWEVENT_SIZE_CHANGED)).redraw);
}

TEST_F(InputRouterTest, ClosingTheWindowIsExitingAndAListenerMayRefuseIt) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    {
        // This listener works beside the fixture's recording one, which hears the event as well.
        // Its id is kept so that it can be removed before the second quit.
        const ListenerId keep =
            runtime.application().addEventListener(Event::EXITING, [](Event& e) { e.preventDefault(); });
        send(quit);
        EXPECT_FALSE(runtime.application().exitRequested());
        runtime.application().removeEventListener(keep);
    }
    // With nobody refusing any more, the same event now leads to an exit request.
    send(quit);
    EXPECT_TRUE(runtime.application().exitRequested());
    // The refused attempt was announced too, hence two entries.
    EXPECT_THAT(heard, ElementsAre("exiting", "exiting"));
}

} // namespace
} // namespace rt::sdl
