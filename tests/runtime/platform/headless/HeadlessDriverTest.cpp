/*
 * Tests the script language and the driver that plays it on a runtime. Script turns text into a
 * flat list of commands, with includes expanded in place and each command remembering the line and
 * file it came from. HeadlessDriver then plays that list, advancing frames and sending pointer,
 * wheel and key input to the stage, and returns 0 for success or 1 for a failed run. The driver
 * tests build a small tree of display objects and read the result from listeners, the frame count
 * and the log.
 */
#include "runtime/platform/headless/HeadlessDriver.h"

#include "tests/runtime/io/TestDirectory.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace rt::headless {
namespace {

using rt::testing::RuntimeTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ScriptTest, EveryCommandParses) {
    std::string error;
    const auto script = Script::parse("# a comment line\n"
                                      "frames 48\n"
                                      "click 640 400   # trailing comment\n"
                                      "click stepMC.btnPlay\n"
                                      "down 100 200\n"
                                      "move 300 200 12\n"
                                      "up 300 200\n"
                                      "drag pet.car 900 500 20\n"
                                      "wheel -3\n"
                                      "settle\n"
                                      "key back\n"
                                      "deactivate\n"
                                      "activate\n"
                                      "screenshot title.png\n",
                                      error);
    ASSERT_TRUE(script) << error;
    // Fourteen lines give thirteen commands, since the comment line yields none.
    ASSERT_EQ(script->lines.size(), 13u);
    EXPECT_EQ(std::get<WaitFrames>(script->lines[0].command).count, 48);
    // A target is either a path or a pair of coordinates; the path is set only in the first case,
    // as the drag below shows from the other side.
    EXPECT_EQ(*std::get<Click>(script->lines[2].command).at.path, "stepMC.btnPlay");
    EXPECT_EQ(std::get<Move>(script->lines[4].command).frames, 12);
    const auto& drag = std::get<Drag>(script->lines[6].command);
    EXPECT_EQ(drag.path, "pet.car");
    EXPECT_FALSE(drag.to.path);
    EXPECT_EQ(drag.to.x, 900);
    EXPECT_EQ(drag.frames, 20);
    std::string error2;
    // The same command with an object as its destination: the one name takes the place of two
    // coordinates, and the frame count follows it.
    const auto toObject = Script::parse("drag stepMC.lunzi2 stepMC.weizhi 10\n", error2);
    ASSERT_TRUE(toObject) << error2;
    EXPECT_EQ(*std::get<Drag>(toObject->lines[0].command).to.path, "stepMC.weizhi");
    EXPECT_EQ(std::get<Drag>(toObject->lines[0].command).frames, 10);
    EXPECT_EQ(std::get<Wheel>(script->lines[7].command).lines, -3);
    EXPECT_TRUE(std::holds_alternative<Settle>(script->lines[8].command));
    EXPECT_EQ(std::get<PressKey>(script->lines[9].command).key, Key::Back);
    EXPECT_EQ(script->lines[12].number, 14);
}

TEST(ScriptTest, BadLinesAreErrorsNamingTheLine) {
    // Among these are a missing or non-numeric argument, an unknown key or command, a screenshot
    // path leading out of its folder, a wheel turn of zero and a drag that starts from coordinates
    // instead of an object.
    const char* bad[] = {
        "frames",       "frames many", "click 10",     "key home", "jump 1 2", "screenshot ../x.png",
        "move 1 2 3 4", "drag pet 1",  "drag 5 6 7 8", "drag pet", "wheel",    "wheel 0",
        "wheel up"};
    for (const char* line : bad) {
        std::string error;
        // A good line goes first, so the reported number must come from real counting and cannot
        // simply be 1.
        EXPECT_FALSE(Script::parse(std::string("frames 1\n") + line + "\n", error)) << line;
        EXPECT_THAT(error, HasSubstr("line 2")) << line;
    }
}

/// Scripts that include others, written into a directory of their own.
class IncludeTest : public ::testing::Test {
protected:
    io::test::TestDirectory dir;
    std::string error;

    void write(const std::string& name, const std::string& text) { io::test::plantFile(dir / name, text); }
    std::optional<Script> load(const std::string& name) { return Script::load((dir / name).string(), error); }
    // Reduces a script to the text of its commands, so that order and nesting can be compared at a
    // glance.
    static std::vector<std::string> texts(const Script& script) {
        std::vector<std::string> out;
        for (const auto& line : script.lines)
            out.push_back(line.text);
        return out;
    }
};

TEST_F(IncludeTest, AnIncludedScriptPlaysInItsPlaceNamedFromTheFolderOfTheScriptThatIncludesIt) {
    write("all.txt", "frames 1\ninclude parts/wash.txt\nframes 4\n");
    // Both names resolve from the folder parts, where this script lies, and lead to the same file.
    // Resolved from the folder of all.txt, the second would not be found.
    write("parts/wash.txt", "# washing\nclick 1 2\ninclude ../parts/dry.txt\ninclude dry.txt\n");
    write("parts/dry.txt", "up 3 4\n");
    const auto script = load("all.txt");
    ASSERT_TRUE(script) << error;
    // Include lines and comments leave no command of their own, and dry.txt plays twice.
    EXPECT_THAT(texts(*script), ElementsAre("frames 1", "click 1 2", "up 3 4", "up 3 4", "frames 4"));
    EXPECT_EQ(script->lines[0].where(), "script line 1");
    // Commands of the top script are named by line alone, those of an included one by line and
    // file.
    EXPECT_EQ(script->lines[1].where(), "script line 2 of " + (dir / "parts/wash.txt").string());
    EXPECT_EQ(script->lines[3].where(), "script line 1 of " + (dir / "parts/dry.txt").string())
        << "one file included twice, not round a circle";
    // The line after the include keeps its number in its own file, however many commands were
    // inserted before it.
    EXPECT_EQ(script->lines[4].number, 3);

    EXPECT_FALSE(Script::parse("frames 1\ninclude parts/dry.txt\n", error))
        << "text not read from a file has no folder to name an include from";
    EXPECT_THAT(error, HasSubstr("line 2: only a script read from a file may include"));
}

TEST_F(IncludeTest, ABadIncludeIsAnErrorNamingEveryLineOnTheWayToIt) {
    struct Case {
        std::string top;
        std::string part;
        std::string expected;
    };
    const std::string part = (dir / "part.txt").string();
    const std::string top = (dir / "top.txt").string();
    const Case cases[] = {
        {"frames 1\ninclude nowhere.txt\n", "",
         "top.txt: line 2: " + (dir / "nowhere.txt").string() + ": cannot be read"},
        {"include part.txt\n", "frames 1\njump 2\n",
         top + ": line 1: " + part + ": line 2: unknown command \"jump\""},
        {"include\n", "", "line 1: include needs one file name"},
        {"include part.txt extra\n", "", "line 1: include needs one file name"},
        {"include top.txt\n", "", top + ": line 1: \"" + top + "\" includes itself"},
        {"include part.txt\n", "frames 1\ninclude top.txt\n", "line 2: \"" + top + "\" includes itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top + " / " + c.part);
        write("top.txt", c.top);
        write("part.txt", c.part);
        // A message left from the case before must not satisfy this one.
        error.clear();
        EXPECT_FALSE(load("top.txt"));
        EXPECT_THAT(error, HasSubstr(c.expected));
    }
}

TEST_F(IncludeTest, AFanOfIncludesStopsAtAThousandIncludesOrAHundredThousandCommands) {
    // Each file plays the next twice: 2^17 reads of the empty last one, or 2^17 commands of it.
    for (int i = 0; i < 17; ++i)
        write("f" + std::to_string(i) + ".txt",
              "include f" + std::to_string(i + 1) + ".txt\ninclude f" + std::to_string(i + 1) + ".txt\n");
    write("f17.txt", "# nothing\n");
    EXPECT_FALSE(load("f0.txt"));
    // The last file holds no commands, so only the limit on includes can stop this fan.
    EXPECT_THAT(error, HasSubstr("more than 1000 includes"));

    std::string thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += "frames 1\n";
    // f10.txt now holds 2000 commands and includes nothing, which cuts the chain short.
    write("f10.txt", thousand + thousand);
    write("f0.txt", "include f10.txt\n");
    EXPECT_TRUE(load("f0.txt")) << error;
    // From f3 to f10 there are seven doublings: 2 + 4 + ... + 128 = 254 includes, well under a
    // thousand, but 128 * 2000 = 256000 commands. This time only the limit on commands can stop
    // it.
    EXPECT_FALSE(load("f3.txt")) << "2^7 times 2000 commands, in 254 includes";
    EXPECT_THAT(error, HasSubstr("more than 100000 commands with everything included"));
}

// Places a button in a panel in a root clip on the stage. Script paths start below the root, so
// the button is panel.button. Each click on it is noted with its place and frame.
class HeadlessDriverTest : public RuntimeTest {
protected:
    std::shared_ptr<MovieClip> root = std::make_shared<MovieClip>();
    std::shared_ptr<Sprite> button = box(100, 100);
    std::vector<std::string> calls;

    void SetUp() override {
        root->setName("root");
        auto panel = std::make_shared<Sprite>();
        panel->setName("panel");
        button->setName("button");
        panel->addChild(button);
        root->addChild(panel);
        stage().addChild(root);
        button->addEventListener(MouseEvent::CLICK, [&](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            calls.push_back("click at " + std::to_string(int(m.stageX())) + "," +
                            std::to_string(int(m.stageY())) + " on frame " +
                            std::to_string(runtime.frameCount()));
        });
    }
    int run(const std::string& text) {
        std::string error;
        auto script = Script::parse(text, error);
        EXPECT_TRUE(script) << error;
        // Each call makes a new driver, but the frame count and the pointer belong to the runtime
        // and its stage, so a second call goes on where the first stopped.
        HeadlessDriver driver(runtime);
        // The -1 for a script that does not parse cannot be confused with the driver's own 0 and
        // 1.
        return script ? driver.run(*script) : -1;
    }
};

TEST_F(HeadlessDriverTest, ClicksByPathHitTheCentreOfTheObject) {
    EXPECT_EQ(run("frames 3\nclick panel.button\n"), 0);
    // The click arrives while the count is still 3, so it needs no frame of its own.
    EXPECT_THAT(calls, ElementsAre("click at 150,150 on frame 3"));
}

TEST_F(HeadlessDriverTest, APathToNothingStopsTheRunNamingPathAndFrame) {
    EXPECT_EQ(run("frames 2\nclick panel.missing\nframes 10\n"), 1);
    EXPECT_TRUE(
        log.contains("Error at script line 2, frame 2: path \"panel.missing\" resolves to nothing (no "
                     "\"missing\" in \"panel\")"));
    // The ten frames after the bad click were never played.
    EXPECT_EQ(runtime.frameCount(), 2u);

    io::test::TestDirectory dir;
    io::test::plantFile(dir / "top.txt", "include part.txt\n");
    io::test::plantFile(dir / "part.txt", "frames 1\nclick panel.gone\n");
    std::string error;
    const auto script = Script::load((dir / "top.txt").string(), error);
    ASSERT_TRUE(script) << error;
    // The runtime has already played two frames, so the one in part.txt makes it frame 3.
    EXPECT_EQ(HeadlessDriver(runtime).run(*script), 1);
    EXPECT_TRUE(log.contains("Error at script line 2 of " + (dir / "part.txt").string() + ", frame 3"))
        << "an included line is named by its own file";
}

TEST_F(HeadlessDriverTest, MoveGlidesOneStepAFrameAndDragReleasesAtTheEnd) {
    std::vector<Point> seen;
    button->addEventListener(MouseEvent::MOUSE_DOWN,
                             [&](Event&) { button->startDrag(DragAnchor::LockCentre); });
    button->addEventListener(MouseEvent::MOUSE_UP, [&](Event&) { button->stopDrag(); });
    button->addEventListener(Event::ENTER_FRAME, [&](Event&) { seen.push_back({button->x(), button->y()}); });
    // The drag runs from the button's centre (150, 150) to (350, 150) in two frames, 100 a frame.
    // The release comes before the next move, so the button stays at 350 in the third frame while
    // the pointer goes on to (600, 600).
    EXPECT_EQ(run("drag panel.button 350 150 2\nmove 600 600 1\n"), 0);
    EXPECT_THAT(seen, ElementsAre(Point{250, 150}, Point{350, 150}, Point{350, 150}));
}

TEST_F(HeadlessDriverTest, APathStandsForTheCentreOfTheObjectsDrawnBoundsWhereverAPointIsTaken) {
    // A place 40 wide drawn from (10, 10) of its own, scaled twice inside a panel at (100, 100):
    // its drawn bounds on the stage run from (620, 520) to (700, 600), centre (660, 560).
    auto place = std::make_shared<Sprite>();
    place->graphics().beginFill(0x00FF00);
    place->graphics().drawRect(10, 10, 40, 40);
    place->graphics().endFill();
    place->setName("place");
    // The place's own origin lands at (600, 500) on the stage, away from the centre of what is
    // drawn, so a driver that aimed at the origin would be found out.
    place->setScale(2);
    place->setPosition(500, 400);
    // Moving the panel also shifts the button's centre from (150, 150) to (250, 250), where the
    // drag below has to press.
    root->getChildByNameAs<Sprite>("panel")->setPosition(100, 100);
    root->getChildByNameAs<Sprite>("panel")->addChild(place);
    std::vector<Point> downs, ups;
    stage().addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { downs.push_back(stage().pointer()); });
    stage().addEventListener(MouseEvent::MOUSE_UP, [&](Event&) { ups.push_back(stage().pointer()); });

    EXPECT_EQ(run("move panel.place 1\n"), 0);
    EXPECT_EQ(stage().pointer(), (Point{660, 560}));
    EXPECT_EQ(run("down panel.place\nup panel.place\n"), 0);
    EXPECT_EQ(run("drag panel.button panel.place 2\n"), 0);
    // The first press comes from the down command, the second from the drag, which presses on the
    // button and releases on the place.
    EXPECT_THAT(downs, ElementsAre(Point{660, 560}, Point{250, 250}));
    EXPECT_THAT(ups, ElementsAre(Point{660, 560}, Point{660, 560}));

    // The destination has to be resolved before the press; otherwise a failed drag would leave the
    // pointer held down.
    EXPECT_EQ(run("drag panel.button panel.nowhere 2\n"), 1) << "a destination that resolves to nothing";
    EXPECT_TRUE(log.contains("path \"panel.nowhere\" resolves to nothing"));
    EXPECT_EQ(downs.size(), 2u) << "nothing is pressed when the destination is missing";
}

TEST_F(HeadlessDriverTest, TheWheelTurnsOverWhatIsUnderThePointerAndBubbles) {
    std::vector<std::string> turns;
    root->addEventListener(MouseEvent::MOUSE_WHEEL, [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        // The listener sits on the root, so an event whose target is the button has bubbled up to
        // it.
        turns.push_back(e.target() == button.get() ? "button " + std::to_string(m.delta())
                                                   : "elsewhere " + std::to_string(m.delta()));
    });
    // The first turn is over the button. At (20, 20) there is nothing of the root under the
    // pointer, so the second turn is not heard here.
    EXPECT_EQ(run("move 150 150\nwheel 2\nmove 20 20\nwheel -1\n"), 0);
    EXPECT_THAT(turns, ElementsAre("button 2")) << "off the root the stage hears it, the root does not";
}

TEST_F(HeadlessDriverTest, TheFrameLimitAndTheBackKeyEndTheRun) {
    HeadlessDriver driver(runtime);
    driver.setFrameLimit(5);
    std::string error;
    // Reaching the limit ends the run early but is not a failure: 5 of the 100 frames are played
    // and the result is 0.
    EXPECT_EQ(driver.run(*Script::parse("frames 100\n", error)), 0);
    EXPECT_EQ(runtime.frameCount(), 5u);

    // This run has a new driver without a limit, so it is the exit asked for by the back key that
    // keeps the ten frames from being played.
    EXPECT_EQ(run("key back\nframes 10\n"), 0);
    EXPECT_TRUE(runtime.application().exitRequested());
    EXPECT_EQ(runtime.frameCount(), 5u);
}

} // namespace
} // namespace rt::headless

namespace rt::headless {
namespace {

TEST_F(HeadlessDriverTest, ScreenshotsAreWrittenThroughTheWriterAndRemembered) {
    HeadlessDriver driver(runtime);
    driver.setScreenshotDir("/shots");
    std::vector<std::string> written;
    // Stands in for the real writer: it only notes the path, so no file is made in /shots, and it
    // reports failure for names containing "bad".
    driver.setScreenshotWriter([&](Runtime&, const std::string& path) {
        written.push_back(path);
        return path.find("bad") == std::string::npos;
    });
    std::string error;
    EXPECT_EQ(driver.run(*Script::parse("screenshot a.png\nframes 1\nscreenshot b.png\n", error)), 0);
    EXPECT_THAT(driver.screenshots(), ElementsAre("/shots/a.png", "/shots/b.png"));
    // The writer is given the full path, folder included, the same one the driver remembers.
    EXPECT_EQ(written, driver.screenshots());
    EXPECT_EQ(driver.run(*Script::parse("screenshot bad.png\n", error)), 1)
        << "a failed picture fails the run";
}

} // namespace
} // namespace rt::headless
