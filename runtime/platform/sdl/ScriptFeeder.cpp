/*
 * Plays a script by posting SDL events to the queue, so its input takes the same way as a
 * person's. A call to feed first carries on a glide or wait left from earlier calls, then runs
 * commands until one needs a frame, asks for a screenshot or fails, or the script ends. Commands
 * give stage points, which are turned into window points just before sending. The last point sent
 * is kept, because glides start from it and relative motion is measured from it.
 */
#include "runtime/platform/sdl/ScriptFeeder.h"

#include "runtime/core/Log.h"
#include "runtime/platform/headless/HeadlessDriver.h"

#include <SDL.h>
#include <cmath>

namespace rt::sdl {

namespace {

// Joins several lambdas into one callable, so that std::visit picks the one whose parameter
// matches the command's type.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

/// The key a script's key command stands for.
SDL_Keycode keycodeFor(Key key) {
    switch (key) {
    case Key::Back:
        return SDLK_ESCAPE;
    case Key::Menu:
        return SDLK_F1;
    case Key::Search:
        return SDLK_AC_SEARCH;
    case Key::Other:
        break;
    }
    // Key::Other names no particular key; space serves because keyAction turns it back into Other,
    // with code 32.
    return SDLK_SPACE;
}

} // namespace

// Starting from the stage's own pointer lets a first glide set out from where the pointer is.
ScriptFeeder::ScriptFeeder(Runtime& runtime, headless::Script script)
    : m_runtime(runtime), m_script(std::move(script)), m_pointer(runtime.stage().pointer()) {}

ScriptStep ScriptFeeder::feed(const ExactFit& fit, std::uint32_t windowId) {
    // Borrowed from the caller and renewed at each call, so a resized window is taken into account
    // in the middle of a glide. The push methods rely on it being set.
    m_fit = &fit;
    m_windowId = windowId;
    if (m_glide) {
        // The release waits for the call after the last step, so the final move gets a frame of
        // its own. Once the glide is over, this same call goes on to the next commands.
        if (m_glide->done < m_glide->steps)
            return glideStep();
        const bool release = m_glide->end == GlideEnd::Release;
        // Copied out because the reset below destroys the glide.
        const Point end = m_glide->to;
        m_glide.reset();
        if (release && !pushButton(end, Button::Release))
            return fail(m_script.lines[m_glideLine], "the release could not be sent");
    }
    // Counts the frames still owed: a wait of 3 returns one frame at once and leaves 2 for the
    // next two calls.
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return ScriptStep::Frame;
    }
    while (m_next < m_script.lines.size()) {
        // The index moves on before the command runs, so the current line is m_next - 1 while it
        // executes.
        const headless::ScriptLine& line = m_script.lines[m_next++];
        if (const auto step = execute(line))
            return *step;
    }
    return ScriptStep::End;
}

ScriptStep ScriptFeeder::glideStep() {
    Glide& glide = *m_glide;
    ++glide.done;
    // Measured from the start rather than from the previous step, so rounding does not build up.
    // With 4 steps t is 0.25, 0.5, 0.75 and 1, and the last step lands on the target.
    const double t = double(glide.done) / glide.steps;
    if (!pushMotion(glide.from + (glide.to - glide.from) * t))
        return fail(m_script.lines[m_glideLine], "the pointer's move could not be sent");
    return ScriptStep::Frame;
}

// Logs the reason and hands back Fail, so a caller can report and stop in one return statement.
ScriptStep ScriptFeeder::fail(const headless::ScriptLine& line, const std::string& why) {
    Log::write("[window] Error at " + line.where() + ", frame " + std::to_string(m_runtime.frameCount()) +
               ": " + why);
    return ScriptStep::Fail;
}

// A path is resolved when its command runs, so the object has to exist by then. On failure the
// reason is logged here, and callers just return Fail without logging again.
std::optional<Point> ScriptFeeder::pointOf(const headless::Place& place, const headless::ScriptLine& line) {
    if (!place.path)
        return Point{place.x, place.y};
    std::string why;
    DisplayObject* object = headless::HeadlessDriver::resolve(m_runtime, *place.path, why);
    if (!object) {
        fail(line, "path \"" + *place.path + "\" resolves to nothing (" + why + ")");
        return std::nullopt;
    }
    return object->getBounds(nullptr).centre();
}

std::optional<ScriptStep> ScriptFeeder::execute(const headless::ScriptLine& line) {
    using namespace headless;
    // An empty result means the command took no frame, so feed goes on to the next line within the
    // same call.
    const auto sent = [&](bool ok) -> std::optional<ScriptStep> {
        if (ok)
            return std::nullopt;
        return fail(line, std::string("the input could not be sent: ") + SDL_GetError());
    };
    const auto startGlide = [&](Point to, int steps, GlideEnd end) -> std::optional<ScriptStep> {
        // At least one step, since glideStep divides by the count; a move over 0 frames thus jumps
        // to its target in one frame. The first step is made at once.
        m_glide = Glide{m_pointer, to, std::max(1, steps), 0, end};
        // Remembered for error messages, because later steps run in other calls to feed.
        m_glideLine = m_next - 1;
        return glideStep();
    };
    return std::visit(Overloaded{
                          [&](const WaitFrames& c) -> std::optional<ScriptStep> {
                              if (c.count <= 0)
                                  return std::nullopt;
                              m_waitFrames = c.count - 1;
                              return ScriptStep::Frame;
                          },
                          [&](const Click& c) -> std::optional<ScriptStep> {
                              const auto p = pointOf(c.at, line);
                              if (!p)
                                  return ScriptStep::Fail;
                              // The order matters: the pointer arrives, then the button goes down
                              // and up. The chain stops at the first event that is refused.
                              return sent(pushMotion(*p) && pushButton(*p, Button::Press) &&
                                          pushButton(*p, Button::Release));
                          },
                          [&](const Down& c) -> std::optional<ScriptStep> {
                              const auto p = pointOf(c.at, line);
                              if (!p)
                                  return ScriptStep::Fail;
                              return sent(pushMotion(*p) && pushButton(*p, Button::Press));
                          },
                          [&](const Up& c) -> std::optional<ScriptStep> {
                              const auto p = pointOf(c.at, line);
                              if (!p)
                                  return ScriptStep::Fail;
                              // No motion is sent; the button event carries the place, and
                              // InputRouter moves the pointer there if it differs.
                              return sent(pushButton(*p, Button::Release));
                          },
                          [&](const Move& c) -> std::optional<ScriptStep> {
                              const auto p = pointOf(c.to, line);
                              if (!p)
                                  return ScriptStep::Fail;
                              return startGlide(*p, c.frames, GlideEnd::Hold);
                          },
                          [&](const Drag& c) -> std::optional<ScriptStep> {
                              const auto start = pointOf(Place{c.path, 0, 0}, line);
                              // Both ends are found before anything is sent, so an unknown target
                              // does not leave the button held down.
                              const auto end = start ? pointOf(c.to, line) : std::nullopt;
                              if (!end)
                                  return ScriptStep::Fail;
                              if (const auto failed =
                                      sent(pushMotion(*start) && pushButton(*start, Button::Press)))
                                  return failed;
                              // The motion just sent has set m_pointer to the start, which is
                              // where the glide begins.
                              return startGlide(*end, c.frames, GlideEnd::Release);
                          },
                          [&](const Wheel& c) { return sent(pushWheel(c.lines)); },
                          [&](const Settle&) -> std::optional<ScriptStep> { return std::nullopt; },
                          [&](const PressKey& c) { return sent(pushKey(c.key)); },
                          [&](const Deactivate&) { return sent(pushFocus(Focus::Lost)); },
                          [&](const Activate&) { return sent(pushFocus(Focus::Gained)); },
                          [&](const Screenshot& c) -> std::optional<ScriptStep> {
                              m_screenshot = c.fileName;
                              return ScriptStep::Screenshot;
                          },
                      },
                      line.command);
}

bool ScriptFeeder::push(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    // SDL answers 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // error; the last two both count as failure. The event is copied into the queue, so a local
    // one will do.
    return SDL_PushEvent(&event) == 1;
}

bool ScriptFeeder::pushMotion(Point stage) {
    const Point at = m_fit->toWindow(stage);
    // Has to be worked out before m_pointer is overwritten below.
    const Point was = m_fit->toWindow(m_pointer);
    // Zeroed fields leave the mouse id at 0, which differs from SDL's touch mouse id, so
    // InputRouter does not discard the event.
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = m_windowId;
    event.motion.state = m_buttonDown ? SDL_BUTTON_LMASK : 0;
    event.motion.x = int(std::lround(at.x));
    event.motion.y = int(std::lround(at.y));
    // The difference of rounded positions, so it agrees with the absolute ones: from 10.4 to 11.6
    // is 10 to 12, a step of 2.
    event.motion.xrel = event.motion.x - int(std::lround(was.x));
    event.motion.yrel = event.motion.y - int(std::lround(was.y));
    // Kept in unrounded stage units, so whole window pixels do not make a glide drift.
    m_pointer = stage;
    return push(event);
}

bool ScriptFeeder::pushButton(Point stage, Button button) {
    const bool down = button == Button::Press;
    const Point at = m_fit->toWindow(stage);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = m_windowId;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int(std::lround(at.x));
    event.button.y = int(std::lround(at.y));
    m_pointer = stage;
    // Later motions read this to report the button as held during a drag.
    m_buttonDown = down;
    return push(event);
}

bool ScriptFeeder::pushWheel(int lines) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = m_windowId;
    event.wheel.y = lines;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return push(event);
}

bool ScriptFeeder::pushKey(Key key) {
    const SDL_Keycode code = keycodeFor(key);
    // A press and its release go out together, and the repeat count stays 0, so handleKey takes
    // the press as a fresh one.
    for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = m_windowId;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        if (!push(event))
            return false;
    }
    return true;
}

bool ScriptFeeder::pushFocus(Focus focus) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_windowId;
    // Only the notice is queued; the real window keeps or lacks focus as before, while
    // handleWindow activates or deactivates the application.
    event.window.event = focus == Focus::Gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return push(event);
}

} // namespace rt::sdl
