/*
 * Plays a parsed script against a runtime by turning each command into stage or application calls.
 * `run` passes the lines to `execute` one by one, and commands that take time go through `frame`,
 * which advances the virtual clock and counts towards the frame limit. The `Flow` result carries
 * control back: Go continues, while Stop and Fail end the script at once. Pointer commands find
 * their target through `pointOf` when they run, so a path has to exist at that moment and not when
 * the script is parsed.
 */
#include "runtime/platform/headless/HeadlessDriver.h"

#include "runtime/core/Log.h"
#include "runtime/net/Network.h"

#include <chrono>
#include <sstream>

namespace rt::headless {

namespace {

// Merges several lambdas into one callable, so that std::visit picks the handler by command type.
// A command type without a handler does not compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// The walk starts at the stage's first child, the root, which is not named in the path. "a.b"
// looks for "a" in the root and then for "b" in "a"; an empty path has no parts and gives the root
// itself.
DisplayObject* HeadlessDriver::resolve(Runtime& runtime, const std::string& path, std::string& error) {
    Stage& stage = runtime.stage();
    DisplayObject* node = stage.numChildren() > 0 ? stage.getChildAt(0) : nullptr;
    if (!node) {
        error = "the stage is empty";
        return nullptr;
    }
    std::istringstream parts(path);
    std::string walked;
    for (std::string name; std::getline(parts, name, '.');) {
        // A node that cannot have children ends the walk with the same message as a missing name.
        auto* container = dynamic_cast<DisplayObjectContainer*>(node);
        DisplayObject* next = container ? container->getChildByName(name) : nullptr;
        if (!next) {
            error = "no \"" + name + "\" in " + (walked.empty() ? "the root" : "\"" + walked + "\"");
            return nullptr;
        }
        // Holds only the part found so far: when "b" is missing in "a.b.c", the error says no "b"
        // in "a".
        walked += (walked.empty() ? "" : ".") + name;
        node = next;
    }
    return node;
}

// Runs no frame, so neither the virtual clock nor the frame limit advances. Reaching the deadline
// is not an error: the script goes on with transfers still active.
void HeadlessDriver::settle() {
    auto& network = net::Network::shared();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Settle::kLimitMs);
    // Short waits let the loop look at the transfer count and the deadline again.
    while (network.activeTransfers() > 0 && std::chrono::steady_clock::now() < deadline)
        network.wait(std::chrono::milliseconds(10));
}

// Every frame of this driver is run here, so one limit covers waits, moves and drags together. The
// count also carries over from one `run` or `runFrames` call to the next.
HeadlessDriver::Flow HeadlessDriver::frame() {
    // Tested before the frame runs: with a limit of 5 the sixth call stops without running
    // anything, and a limit of 0 allows no frame at all.
    if (m_frameLimit && m_framesRun >= *m_frameLimit)
        return Flow::Stop;
    m_runtime.runVirtualFrame();
    ++m_framesRun;
    return m_runtime.application().exitRequested() ? Flow::Stop : Flow::Go;
}

HeadlessDriver::Flow HeadlessDriver::frames(long count) {
    for (long i = 0; i < count; ++i) {
        if (const Flow f = frame(); f != Flow::Go)
            return f;
    }
    return Flow::Go;
}

int HeadlessDriver::runFrames(long count) {
    // Stop, from the limit or an exit request, is a normal end and gives 0.
    return frames(count) == Flow::Fail ? 1 : 0;
}

// Returns Fail so that a handler can log and leave in one statement.
HeadlessDriver::Flow HeadlessDriver::fail(const ScriptLine& line, const std::string& why) {
    Log::write("[headless] Error at " + line.where() + ", frame " + std::to_string(m_runtime.frameCount()) +
               ": " + why);
    return Flow::Fail;
}

// Logs its own failure, so callers just return Fail without another message. For a path, the point
// comes from the object's bounds as they are now, after whatever earlier frames did to it.
std::optional<Point> HeadlessDriver::pointOf(const Place& place, const ScriptLine& line) {
    if (!place.path)
        return Point{place.x, place.y};
    std::string why;
    DisplayObject* object = resolve(m_runtime, *place.path, why);
    if (!object) {
        fail(line, "path \"" + *place.path + "\" resolves to nothing (" + why + ")");
        return std::nullopt;
    }
    return object->getBounds(nullptr).centre();
}

// Moves the pointer in equal steps from where it is now, with one frame after each step. From x =
// 0 to x = 100 in 4 frames it visits 25, 50, 75 and 100. The parser lets no count below 1 through,
// so the target is reached unless a frame stops the run.
HeadlessDriver::Flow HeadlessDriver::glide(Point to, int count) {
    Stage& stage = m_runtime.stage();
    const Point from = stage.pointer();
    for (int i = 1; i <= count; ++i) {
        const double t = double(i) / count;
        stage.pointerMove(from + (to - from) * t);
        if (const Flow f = frame(); f != Flow::Go)
            return f;
    }
    return Flow::Go;
}

// Handlers resolve their places before they send any event, so a path that leads nowhere leaves
// the stage as it was.
HeadlessDriver::Flow HeadlessDriver::execute(const ScriptLine& line) {
    Stage& stage = m_runtime.stage();
    Application& app = m_runtime.application();
    return std::visit(Overloaded{
                          [&](const WaitFrames& c) { return frames(c.count); },
                          [&](const Click& c) {
                              const auto p = pointOf(c.at, line);
                              if (!p)
                                  return Flow::Fail;
                              // Press and release follow each other with no frame between or after
                              // them; frames run only when a later command asks for them.
                              stage.pointerMove(*p);
                              stage.pointerDown(*p);
                              stage.pointerUp(*p);
                              return Flow::Go;
                          },
                          [&](const Down& c) {
                              const auto p = pointOf(c.at, line);
                              if (!p)
                                  return Flow::Fail;
                              stage.pointerMove(*p);
                              stage.pointerDown(*p);
                              return Flow::Go;
                          },
                          [&](const Up& c) {
                              const auto p = pointOf(c.at, line);
                              if (!p)
                                  return Flow::Fail;
                              // Unlike the press, the release is not preceded by a move and only
                              // passes its own position.
                              stage.pointerUp(*p);
                              return Flow::Go;
                          },
                          [&](const Move& c) {
                              const auto p = pointOf(c.to, line);
                              return p ? glide(*p, c.frames) : Flow::Fail;
                          },
                          [&](const Drag& c) {
                              // Both ends are fixed before the press, so the target point stays
                              // put even if the drag moves the object it was taken from.
                              const auto start = pointOf(Place{c.path, 0, 0}, line);
                              const auto end = start ? pointOf(c.to, line) : std::nullopt;
                              if (!end)
                                  return Flow::Fail;
                              stage.pointerMove(*start);
                              stage.pointerDown(*start);
                              // Stopping here skips the release, and the script ends with the
                              // pointer still down.
                              if (const Flow f = glide(*end, c.frames); f != Flow::Go)
                                  return f;
                              stage.pointerUp(*end);
                              return Flow::Go;
                          },
                          [&](const Wheel& c) {
                              stage.pointerWheel(c.lines);
                              return Flow::Go;
                          },
                          [&](const Settle&) {
                              settle();
                              return Flow::Go;
                          },
                          [&](const PressKey& c) {
                              app.keyDown(c.key);
                              // A key may ask the application to exit; testing here ends the
                              // script before its next line, without waiting for a frame.
                              return app.exitRequested() ? Flow::Stop : Flow::Go;
                          },
                          [&](const Deactivate&) {
                              app.deactivate();
                              return Flow::Go;
                          },
                          [&](const Activate&) {
                              app.activate();
                              return Flow::Go;
                          },
                          [&](const Screenshot& c) {
                              const std::string path = m_screenshotDir + "/" + c.fileName;
                              // Having no writer is not an error: the script goes on, but the path
                              // is not recorded.
                              if (!m_writeScreenshot) {
                                  Log::write("[headless] screenshot " + c.fileName +
                                             " not taken: this build draws nothing yet");
                                  return Flow::Go;
                              }
                              if (!m_writeScreenshot(m_runtime, path))
                                  return fail(line, "could not write screenshot \"" + path + "\"");
                              Log::write("[headless] screenshot " + path);
                              // Reached only after the writer reported success, so failed pictures
                              // never get into `screenshots()`.
                              m_screenshots.push_back(path);
                              return Flow::Go;
                          },
                      },
                      line.command);
}

// Ends at the first line that does not return Go. Only Fail gives 1, so a script cut short by the
// limit or an exit still counts as a success.
int HeadlessDriver::run(const Script& script) {
    for (const auto& line : script.lines) {
        const Flow f = execute(line);
        if (f == Flow::Fail)
            return 1;
        if (f == Flow::Stop)
            return 0;
    }
    return 0;
}

} // namespace rt::headless
