/*
 * Checks that a text script becomes the SDL events a user would have caused, with frames and
 * screenshots at the right places between them. play parses the script, then alternates between
 * one feeder step and emptying SDL's queue, and writes both into one list that the tests compare.
 * Scripts speak in stage coordinates and the events carry window coordinates, so with the
 * half-size window every number is halved. The queue belongs to the process, so SetUp clears it
 * before each test.
 */
#include "runtime/platform/sdl/ScriptFeeder.h"

#include "tests/support/RuntimeFixture.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace rt::sdl {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

/// Feeds scripts into SDL's real event queue (no window needed) and reads back what arrived,
/// one string a step or an event: "frame", "motion 320 192", "down 320 192", "key Escape", ...
class ScriptFeederTest : public rt::testing::RuntimeTest {
protected:
    // An arbitrary id: describe checks that it comes back on each event.
    static constexpr std::uint32_t kWindow = 42;
    ExactFit halfSize{640, 384, 1280, 768};

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Events left over in the queue would otherwise show up as the first entries of a script.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static std::string describe(const SDL_Event& e) {
        const auto at = [](int x, int y) {
            return " " + std::to_string(x) + " " + std::to_string(y);
        };
        EXPECT_EQ(e.window.windowID, kWindow); // the same offset in every event kind used here
        switch (e.type) {
        case SDL_MOUSEMOTION:
            // A motion's state is the mask of pressed buttons, so "held" tells a drag from a plain
            // move.
            return std::string("motion") + at(e.motion.x, e.motion.y) + (e.motion.state ? " held" : "");
        case SDL_MOUSEBUTTONDOWN:
            return "down" + at(e.button.x, e.button.y);
        case SDL_MOUSEBUTTONUP:
            return "up" + at(e.button.x, e.button.y);
        case SDL_KEYDOWN:
            // The name is the one SDL gives the key code, so key back is seen as Escape and key
            // menu as F1.
            return std::string("key ") + SDL_GetKeyName(e.key.keysym.sym);
        case SDL_KEYUP:
            return "release";
        case SDL_WINDOWEVENT:
            return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST     ? "focus lost"
                   : e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? "focus gained"
                                                                    : "window";
        default:
            return "other " + std::to_string(e.type);
        }
    }

    /// Runs the script to its end (at most 100 steps), noting every step and every event.
    std::vector<std::string> play(const std::string& text) {
        std::string error;
        auto script = headless::Script::parse(text, error);
        EXPECT_TRUE(script) << error;
        // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
        // value, so the missing script is caught here before it is dereferenced.
        if (!script)
            return {};
        ScriptFeeder feeder(runtime, std::move(*script));
        std::vector<std::string> seen;
        // The limit keeps a script that never ends from hanging the test. Such a run lacks a
        // closing "end" or "fail" and so fails the comparison.
        for (int i = 0; i < 100; ++i) {
            const ScriptStep step = feeder.feed(halfSize, kWindow);
            SDL_Event event;
            // The queue is emptied before the step itself is noted, so events stand ahead of the
            // frame or screenshot they belong to. Events queued by the final step are kept too.
            while (SDL_PollEvent(&event) == 1)
                seen.push_back(describe(event));
            if (step == ScriptStep::End || step == ScriptStep::Fail) {
                seen.emplace_back(step == ScriptStep::End ? "end" : "fail");
                break;
            }
            seen.emplace_back(step == ScriptStep::Frame ? "frame" : "screenshot " + feeder.screenshotName());
        }
        return seen;
    }
};

TEST_F(ScriptFeederTest, CommandsBecomeEventsAtWindowCoordinatesBetweenTheFrames) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> seen;
    };
    // The glide goes from stage x 100 to 300 in 2 steps, by way of 200, which the window sees as
    // 50, 100 and 150 with a frame after each step. A click puts no frame between press and
    // release, and frames 0 adds nothing.
    const Case cases[] = {
        {"frames", "frames 3\nframes 0\n", {"frame", "frame", "frame", "end"}},
        {"click",
         "click 640 384\nframes 1\n",
         {"motion 320 192", "down 320 192", "up 320 192", "frame", "end"}},
        {"press, glide and release",
         "down 100 100\nmove 300 100 2\nup 300 100\n",
         {"motion 50 50", "down 50 50", "motion 100 50 held", "frame", "motion 150 50 held", "frame",
          "up 150 50", "end"}},
        {"keys",
         "key back\nkey menu\nkey search\nkey other\n",
         {"key Escape", "release", "key F1", "release", "key AC Search", "release", "key Space", "release",
          "end"}},
        {"focus", "deactivate\nframes 1\nactivate\n", {"focus lost", "frame", "focus gained", "end"}},
        {"screenshot",
         "frames 1\nscreenshot a.png\nframes 1\n",
         {"frame", "screenshot a.png", "frame", "end"}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(play(c.script), ElementsAreArray(c.seen)) << c.name;
}

TEST_F(ScriptFeederTest, DragPressesOnTheObjectGlidesAFrameAStepAndReleasesAtTheEnd) {
    auto root = std::make_shared<MovieClip>();
    root->setName("root");
    // The centre (300, 200) is where the drag presses, at (150, 100) in the window.
    auto car = box(200, 100, 200); // centre (300, 200)
    car->setName("car");
    root->addChild(car);
    stage().addChild(root);
    // Two steps from stage x 300 to 500 pass through 400, so the window sees 200 and then 250.
    EXPECT_THAT(play("drag car 500 200 2\nframes 1\n"),
                ElementsAre("motion 150 100", "down 150 100", "motion 200 100 held", "frame",
                            "motion 250 100 held", "frame", "up 250 100", "frame", "end"));
    auto garage = box(700, 400, 100); // centre (750, 450)
    garage->setName("garage");
    root->addChild(garage);
    // The press is again at (150, 100), since nothing here moves the car when it is dragged. The
    // garage's centre (750, 450) becomes (375, 225).
    EXPECT_THAT(play("drag car garage 1\n"), ElementsAre("motion 150 100", "down 150 100",
                                                         "motion 375 225 held", "frame", "up 375 225", "end"))
        << "a destination path is the centre of the object's bounds";
}

TEST_F(ScriptFeederTest, APathToNothingFailsNamingTheLine) {
    auto root = std::make_shared<MovieClip>();
    root->setName("root");
    stage().addChild(root);
    // Root has no child called menu, so the click fails before any event is queued, and the five
    // frames after it never run.
    EXPECT_THAT(play("frames 1\nclick menu.play\nframes 5\n"), ElementsAre("frame", "fail"));
    EXPECT_TRUE(log.contains("script line 2"));
    EXPECT_TRUE(log.contains("\"menu.play\" resolves to nothing"));
}

} // namespace
} // namespace rt::sdl
