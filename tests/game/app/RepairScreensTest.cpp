// The tyre change, the wipe-over and the ordered swipes, played through the headless runtime with
// the real art, as a child meets them.

#include "game/webgame/DataVo.h"
#include "game/webgame/common/ShareObjectManager.h"
#include "game/webgame/commonLink/ProgressBar.h"
#include "game/webgame/commonLink/component/OverBox.h"
#include "tests/game/app/PlayScripts.h"
#include "tests/game/support/RealGameFixture.h"

#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>
#include <numbers>
#include <sstream>

namespace game {
namespace {

// Plays the tyre change, the wipe-over and the ordered swipes by sending script text and pointer
// moves to the running game, then reads the display tree, the progress bar, the log and the sound
// counts. Some tests replay the stored scripts from end to end, others open a single screen and
// probe its limits. The tyre tests reach a given stop through playTyreTo, which joins the waiting,
// bolt and swipe helpers and must start on a freshly opened tyre screen, as it walks the stops
// from the first. What the helpers share is the game itself, so the pointer's last place and the
// bar's value carry over from one call to the next.
class RepairScreensTest : public testing::RealGameTest {
protected:
    // The lookup is dereferenced straight away, so call this only while the root holds a movie
    // clip named stepMC. The swipes screen is followed through pet.car instead.
    rt::MovieClip& stepClip() const { return *root->getChildByNameAs<rt::MovieClip>("stepMC"); }
    ProgressBar& bar() const { return *root->getChildByNameAs<ProgressBar>("progressBar"); }
    rt::DisplayObject* find(const std::string& path) { return at(path); }
    rt::MovieClip* clip(const std::string& path) { return at<rt::MovieClip>(path); }
    rt::Point centreOf(const std::string& path) { return at(path)->getBounds(nullptr).centre(); }
    static rt::headless::Script script(const std::string& fileName) { return testing::playScript(fileName); }
    bool nextShown() const { return root->getChildByName("btnNext")->visible(); }

    /// Runs frames until `clip` stands still on the frame labelled `label` (at most 300).
    bool waitForStop(rt::MovieClip& c, const std::string& label) {
        // The test comes before the frame, so a clip already standing at the label answers true
        // without spending a frame. Both halves count: a clip merely passing through the label is
        // still playing and does not match.
        for (int i = 0; i < 300; ++i) {
            if (!c.isPlaying() && c.currentFrameLabel() == label)
                return true;
            runFrames(1);
        }
        return false;
    }
    bool waitForStop(const std::string& label) { return waitForStop(stepClip(), label); }

    /// Taps whichever of the five bolts is still there until all have turned.
    void turnAllBolts() {
        // Each round looks the bolts up afresh and taps the first one still visible, since a
        // turned bolt is hidden and all five are taken off at the end. Rounds that find no bolt do
        // nothing, so this also finishes a sequence begun by hand.
        for (int i = 0; i < 5; ++i) {
            for (const char* name : {"mc1", "mc2", "mc3", "mc4", "mc5"}) {
                auto* bolt = stepClip().getChildByName(name);
                if (bolt && bolt->visible()) {
                    // The 16 frames let the turn finish before the next round, because taps during
                    // a turn are ignored.
                    ASSERT_EQ(run(std::string("click stepMC.") + name + "\nframes 16\n"), 0);
                    break;
                }
            }
        }
    }
    enum class Swipe { Down, Up };
    /// A quick move of 40 pixels over the pump, from where the move to its start does not count.
    void swipe(Swipe direction) {
        // The start lies on the far side of the asked direction. After a swipe down the pointer
        // rests at 340, so going back to 300 for the next one is a move up, which a down stop
        // ignores, and 300 to 340 then counts. Up works the other way: from 460 back down to 500,
        // then up to 460.
        const double from = direction == Swipe::Down ? 300 : 500;
        stage().pointerMove({1170, from});
        stage().pointerMove({1170, direction == Swipe::Down ? from + 40 : from - 40});
    }
    // Does the work of every stop before `label` and returns on arriving there, with that stop's
    // own work still to do: playTyreTo("step3") leaves the spare wheel waiting to be dragged. An
    // unknown label plays the whole list and then fails. The assertions leave only this helper, so
    // the calling test goes on after a failure.
    void playTyreTo(const std::string& label) {
        const std::vector<std::string> stops{"step1", "stepD1", "stepD2", "stepD3", "stepD4", "step2",
                                             "step3", "stepU1", "stepU2", "stepU3", "step4"};
        stage().pointerMove({1170, 400});
        for (const auto& stop : stops) {
            ASSERT_TRUE(waitForStop(stop)) << stop;
            if (stop == label)
                return;
            if (stop == "step1" || stop == "step4") {
                turnAllBolts();
            } else if (stop.starts_with("stepD")) {
                swipe(Swipe::Down);
            } else if (stop.starts_with("stepU")) {
                swipe(Swipe::Up);
            } else if (stop == "step2") {
                ASSERT_EQ(run("down stepMC.hua\nmove 250 530 5\nup 250 530\n"), 0);
            } else if (stop == "step3") {
                // The drag has to end over weizhi, as a release elsewhere sends the spare wheel
                // back.
                ASSERT_EQ(run("drag stepMC.lunzi2 stepMC.weizhi 6\n"), 0);
            }
        }
        FAIL() << "no stop " << label;
    }
    // Either line proves that step 10 was asked for: the usual step line, or the one saying that
    // no class object is defined yet for 10. An empty result means that neither was logged.
    std::string log10Request() const {
        return log.contains("[currentStep:] 10")
                   ? "[currentStep:] 10"
                   : (log.contains("还没有定义类对象:10") ? "还没有定义类对象:10" : "");
    }
};

/// The play-through from the title to the end of the ordered swipes, for three car models.
class RepairPlayThroughTest : public RepairScreensTest, public ::testing::WithParamInterface<int> {};

// Only the washing script depends on the model; the three repair scripts are shared. Each script
// takes up the screen where the one before left it, so a script that fails ends the test at once,
// while a wrong frame number is noted and play goes on.
TEST_P(RepairPlayThroughTest, EveryStopOfTheThreeRepairScreensIsDoneAndStepTenIsAskedFor) {
    const int model = GetParam();
    ASSERT_EQ(run(script("wash-car" + std::to_string(model) + ".txt")), 0);
    ASSERT_EQ(root->currentFrame(), 8);
    ASSERT_EQ(run(script("repair-tyre.txt")), 0);
    EXPECT_EQ(root->currentFrame(), 9) << "the tyre change was done";
    ASSERT_EQ(run(script("repair-polish.txt")), 0);
    EXPECT_EQ(root->currentFrame(), 10) << "the wipe-over was done";
    ASSERT_EQ(run(script("repair-springs.txt")), 0);
    EXPECT_EQ(root->currentFrame(), 11) << "the ordered swipes were done";

    EXPECT_EQ(DataVo::petNo, model);
    for (int step = 1; step <= 9; ++step)
        EXPECT_TRUE(log.contains("[currentStep:] " + std::to_string(step))) << "step " << step;
    EXPECT_NE(log10Request(), "") << "the request for step 10";
    // Counts log lines equal to the whole text, which means "arrived", so a second arrival would
    // fail the test just as a missing one would.
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "到达"), 1) << "the car arrived once";
    const auto gold = ShareObjectManager::getInstance().getShareData("SCROE");
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->toText(), "600") << "the repair screens give no gold";
    for (const char* sound : {"ratchet", "jack", "wheelRoll", "polish", "boing"})
        EXPECT_GT(plays(sound), 0) << sound;
}

INSTANTIATE_TEST_SUITE_P(ThreeCars, RepairPlayThroughTest, ::testing::Values(3, 6, 9));

TEST_F(RepairScreensTest, TheSameScriptsRepairEveryOneOfTheTenModels) {
    // One game, sent back to the tyre change with the next model each time.
    for (int model = 1; model <= 10; ++model) {
        // Names the model in each failure below, since the checks sit in one test and most of them
        // let the loop go on to the next car.
        SCOPED_TRACE(model);
        openScreen(7, model);
        ASSERT_EQ(root->currentFrame(), 8);
        EXPECT_EQ(clip("stepMC.car")->currentFrame(), model);
        EXPECT_FALSE(find("stepMC.car.model.wheel1")->visible()) << "the stage draws the rear wheel itself";
        EXPECT_EQ(run(script("repair-tyre.txt")), 0);
        EXPECT_EQ(clip("pet")->currentFrame(), model);
        EXPECT_EQ(run(script("repair-polish.txt")), 0);
        EXPECT_EQ(clip("pet.car.model")->currentFrame(), model);
        // The last tap would start the driving game; the next model starts from here instead.
        auto springs = script("repair-springs.txt");
        // Cuts the script from the first "click btnNext" through to its end, not just that one
        // line. If no line matched, the range would be empty and the script would stay whole.
        springs.lines.erase(std::find_if(springs.lines.begin(), springs.lines.end(),
                                         [](const auto& line) { return line.text == "click btnNext"; }),
                            springs.lines.end());
        EXPECT_EQ(run(springs), 0);
        EXPECT_EQ(root->currentFrame(), 10);
        EXPECT_TRUE(nextShown());
    }
}

TEST_F(RepairScreensTest, EachPolishedCarHasTheSamePartsAsItsCar) {
    // make_polish_art.py copies the car's layers; run it again when a car changes.
    const auto namedParts = [&](const std::string& symbol) {
        std::vector<std::string> names;
        auto clip = library().make<rt::MovieClip>(symbol);
        for (const auto& child : clip ? clip->children() : std::vector<std::shared_ptr<rt::DisplayObject>>{})
            if (!child->name().empty())
                names.push_back(child->name());
        return names;
    };
    for (int model = 1; model <= 10; ++model) {
        const std::string n = std::to_string(model);
        // The order and the number of names must agree as well as the names themselves. Only
        // direct children are compared, and unnamed ones are left out on both sides.
        EXPECT_THAT(namedParts("shinyCar" + n), ::testing::ElementsAreArray(namedParts("car" + n)))
            << "car " << n;
    }
}

TEST_F(RepairScreensTest, BoltsTurnInOrderWhateverIsTappedAndTapsWaitForTheTurningBolt) {
    openScreen(7, 3);
    ASSERT_TRUE(waitForStop("step1"));
    EXPECT_EQ(bar().total(), 19);
    auto* hands = find("stepMC.hands");
    ASSERT_NE(hands, nullptr);
    EXPECT_FALSE(stage().pointerVisible()) << "the spanner stands in for the pointer";

    // The fifth bolt is tapped on purpose: a tap only says "go on", and the game chooses which
    // bolt turns.
    ASSERT_EQ(run("click stepMC.mc5\nframes 2\n"), 0);
    EXPECT_GT(clip("stepMC.mc1.mc")->currentFrame(), 1) << "the first bolt turns";
    EXPECT_EQ(clip("stepMC.mc5.mc")->currentFrame(), 1) << "not the tapped one";
    EXPECT_EQ(find("stepMC.k1"), nullptr) << "the first bolt's marker goes";
    EXPECT_NE(find("stepMC.k5"), nullptr);
    EXPECT_FALSE(hands->visible()) << "the spanner is hidden while a bolt turns";
    EXPECT_EQ(bar().value(), 1);

    ASSERT_EQ(run("click stepMC.mc4\nclick stepMC.mc5\nframes 2\n"), 0);
    EXPECT_EQ(clip("stepMC.mc2.mc")->currentFrame(), 1) << "taps during the turn are ignored";
    EXPECT_EQ(bar().value(), 1);

    // With the 2 frames run after each of the two earlier scripts, this gives the first bolt at
    // least 18 frames to finish.
    runFrames(14);
    EXPECT_FALSE(find("stepMC.mc1")->visible()) << "a bolt that has turned is gone";
    EXPECT_TRUE(hands->visible());
    EXPECT_EQ(bar().value(), 1) << "the end of a bolt's turn counts nothing";
    ASSERT_EQ(run("click stepMC.mc5\nframes 2\n"), 0);
    EXPECT_GT(clip("stepMC.mc2.mc")->currentFrame(), 1) << "then the second";

    runFrames(14);
    turnAllBolts();
    // The bar goes up at each accepted tap, not when a bolt is done, which makes 5. The end of the
    // whole sequence adds 1 more.
    EXPECT_EQ(bar().value(), 6) << "five taps and the end of the sequence";
    for (const char* name : {"mc1", "mc2", "mc3", "mc4", "mc5"})
        EXPECT_EQ(stepClip().getChildByName(name), nullptr) << name << " is taken off";
    EXPECT_TRUE(stepClip().isPlaying());
    EXPECT_TRUE(stage().pointerVisible());
}

TEST_F(RepairScreensTest, OnlyAQuickSwipeDownMoreThanSixteenPixelsLiftsTheCar) {
    openScreen(7, 3);
    playTyreTo("stepD1");
    const double carY = find("stepMC.car")->y();
    stage().pointerMove({1000, 300});
    // Slow: 15 pixels a move; exactly 16; quick but up, and sideways.
    ASSERT_EQ(run("move 1000 450 10\nmove 1000 466 1\nmove 1000 300 1\nmove 800 300 1\n"), 0);
    // This answers at once if the clip never left the stop. Had one of the four moves counted, the
    // clip would have played on and the bar would stand above the 6 left by the bolts.
    EXPECT_TRUE(waitForStop("stepD1"));
    EXPECT_EQ(bar().value(), 6);
    // 17 pixels at −100 degrees (down and a little to the right).
    const double a = -100 * std::numbers::pi / 180;
    // The angle is that of the line from the new point back to the old one, hence the minus signs.
    // It gives about (803, 316.7): 3 pixels right and 16.7 down, 17 in all, just over the limit
    // and not quite straight.
    stage().pointerMove({800 - 17 * std::cos(a), 300 - 17 * std::sin(a)});
    EXPECT_EQ(bar().value(), 7);
    EXPECT_TRUE(stepClip().isPlaying());
    EXPECT_TRUE(waitForStop("stepD2"));
    // Stage y grows downwards, so a smaller y is higher up.
    EXPECT_LT(find("stepMC.car")->y(), carY) << "the car went up a notch";
    EXPECT_EQ(plays("jack"), 1);
}

TEST_F(RepairScreensTest, TheOldWheelComesOffOnlyWhenSlidMoreThanFiftyPixels) {
    openScreen(7, 3);
    playTyreTo("step2");
    const rt::Point press = centreOf("stepMC.hua");
    auto* wheel = clip("stepMC.lunzi");
    std::ostringstream slide;
    // The distance is taken from the press, not from move to move: the second move is only 20
    // pixels long but brings the total to exactly 50, which is not yet more than 50.
    slide << "down stepMC.hua\nmove " << press.x - 30 << " " << press.y << " 1\nmove " << press.x - 50 << " "
          << press.y << " 1\n";
    ASSERT_EQ(run(slide.str()), 0);
    EXPECT_TRUE(find("stepMC.hua")->visible()) << "50 pixels leave the wheel on";
    EXPECT_EQ(wheel->currentFrame(), 1);

    ASSERT_EQ(run("up " + std::to_string(press.x - 50) + " " + std::to_string(press.y) + "\n"), 0);
    std::ostringstream again;
    again << "move " << press.x - 60 << " " << press.y << " 1\n";
    ASSERT_EQ(run(again.str()), 0);
    EXPECT_TRUE(find("stepMC.hua")->visible()) << "after the release, moves are not watched";

    std::ostringstream further;
    // A fresh press at the same point starts a new measurement, and 51 is the first whole pixel
    // past the limit.
    further << "down " << press.x << " " << press.y << "\nmove " << press.x - 51 << " " << press.y << " 1\n";
    ASSERT_EQ(run(further.str()), 0);
    EXPECT_FALSE(find("stepMC.hua")->visible()) << "the first move beyond 50 takes it off";
    EXPECT_GT(wheel->currentFrame(), 1) << "the wheel rolls away";
    EXPECT_EQ(plays("wheelRoll"), 1);
    // Read while the wheel is still rolling. The bar goes up later, by the time step3 is reached,
    // and not at the slide itself.
    const int value = bar().value();
    EXPECT_TRUE(waitForStop("step3"));
    EXPECT_EQ(find("stepMC.lunzi"), nullptr) << "the wheel that rolled away is taken off";
    EXPECT_EQ(bar().value(), value + 1);
}

TEST_F(RepairScreensTest, TheSpareWheelGoesBackWhenLetGoAwayAndFitsOnAReleaseOverItsPlace) {
    openScreen(7, 3);
    playTyreTo("step3");
    auto* spare = find("stepMC.lunzi2");
    const int value = bar().value();
    ASSERT_EQ(run("drag stepMC.lunzi2 900 300 4\n"), 0);
    // These are the wheel's coordinates inside its parent, not stage pixels; the drag's target of
    // 900, 300 was given on the stage.
    EXPECT_EQ(spare->x(), -231);
    EXPECT_EQ(spare->y(), -315);
    EXPECT_EQ(bar().value(), value);
    EXPECT_TRUE(waitForStop("step3"));

    const rt::Point place = centreOf("stepMC.weizhi");
    // A press and a release with no move between them: what decides is where the finger is lifted,
    // not how the wheel travelled.
    ASSERT_EQ(run("down 640 740\nup " + std::to_string(place.x) + " " + std::to_string(place.y) + "\n"), 0);
    EXPECT_EQ(find("stepMC.lunzi2"), nullptr) << "fitted by a release over its place, without a drag";
    EXPECT_EQ(bar().value(), value + 1);
    EXPECT_TRUE(waitForStop("stepU1"));
}

TEST_F(RepairScreensTest, TheProgressEndsAtTwentyOneOfNineteenAndTheNextButtonShowsAtTheEnd) {
    openScreen(7, 3);
    playTyreTo("step4");
    EXPECT_FALSE(nextShown());
    turnAllBolts();
    runFrames(40);
    EXPECT_EQ(bar().total(), 19);
    // The sum is 6 for the first bolts, 4 for the swipes down, 1 for the old wheel, 1 for the
    // spare, 3 for the swipes up and 6 for the last bolts: 21. The bar accepts a value above its
    // total of 19, so that total must not be used to tell when the screen is done.
    EXPECT_EQ(bar().value(), 21);
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(stepClip().currentFrame(), stepClip().totalFrames());
}

TEST_F(RepairScreensTest, TheClothRevealsCirclesCentredOnTheZonesItCrosses) {
    openScreen(8, 3);
    auto* pet = clip("pet");
    auto* box = dynamic_cast<rt::DisplayObjectContainer*>(find("pet.box"));
    ASSERT_NE(box, nullptr);
    const int zones = box->numChildren();
    EXPECT_EQ(bar().total(), zones);
    EXPECT_EQ(zones, 22) << "car 3's body holds 22 zones";
    // The mask is there from the start and hides the polish; each wiped zone adds its circle to
    // what shows.
    EXPECT_TRUE(find("pet.topCar")->mask()) << "nothing of the polish shows yet";

    stage().pointerMove({20, 740}); // off the car: nothing is wiped
    runFrames(1);
    EXPECT_EQ(bar().value(), 0);

    // A point inside the first zone, off its centre.
    auto* zone = box->getChildByName("o1");
    const rt::Point centre = zone->localToGlobal({0, 0});
    // The pointer is 25 units off the centre, far enough for the check below to tell a circle
    // around the zone from one around the pointer.
    stage().pointerMove({centre.x + 20, centre.y - 15});
    EXPECT_FALSE(zone->visible());
    EXPECT_EQ(bar().value(), 1);
    const auto& mask = find("pet.topCar")->mask();
    ASSERT_TRUE(mask);
    // Measured in pet's own coordinates, so the radius does not depend on how large the car is
    // drawn on the stage.
    const rt::Rectangle circle = mask->getBounds(pet);
    const rt::Point inPet = pet->globalToLocal(centre);
    EXPECT_NEAR(circle.centre().x, inPet.x, 0.5) << "centred on the zone, not on the pointer";
    EXPECT_NEAR(circle.centre().y, inPet.y, 0.5);
    EXPECT_NEAR(circle.width, 100, 1) << "radius 50 in the car's units";
    EXPECT_EQ(plays("polish"), 1);

    // The cloth over every zone in turn: the wipe ends with one of the 22 left (at most 5 %).
    for (const auto& other : std::vector(box->children())) {
        // Stops as soon as the wipe is complete. With 21 of the 22 zones gone, 1 in 22 is left,
        // about 4.5 %; with two left it would be about 9 %, still too much. The loop walks a copy
        // of the children, so its list stays fixed while the wiping goes on.
        if (nextShown())
            break;
        if (other->visible())
            stage().pointerMove(other->localToGlobal({0, 0}));
    }
    EXPECT_EQ(bar().value(), 21);
    EXPECT_TRUE(nextShown());
    EXPECT_FALSE(find("pet.topCar")->mask()) << "the whole polish shows";
    EXPECT_TRUE(stage().pointerVisible());
}

TEST_F(RepairScreensTest, OrderedSwipesCountOnlyTheFirstQuickMoveInTheAskedDirection) {
    openScreen(9, 3);
    auto& car = *clip("pet.car");
    EXPECT_EQ(bar().total(), 4);
    ASSERT_TRUE(waitForStop(car, "step1"));
    stage().pointerMove({640, 300});
    // 300 to 500 in 4 moves is 50 pixels each, quick but the wrong way; 500 to 300 in 20 moves is
    // 10 each, the right way but too slow.
    ASSERT_EQ(run("move 640 500 4\nmove 640 300 20\n"), 0); // quick down, slow up
    EXPECT_TRUE(waitForStop(car, "step1"));
    EXPECT_EQ(bar().value(), 0);

    ASSERT_EQ(run("move 640 100 4\n"), 0); // four quick moves up: only the first counts
    EXPECT_EQ(bar().value(), 1);
    ASSERT_TRUE(waitForStop(car, "step2"));
    EXPECT_EQ(bar().value(), 1) << "the next stop waits for a swipe of its own";
    // Each script line starts where the last one left the pointer, here at y 100 after the swipe
    // up, so changing one line's end changes the length and direction of the next line's moves.
    ASSERT_EQ(run("move 640 500 1\nmove 640 300 4\n"), 0);
    ASSERT_TRUE(waitForStop(car, "step3"));
    ASSERT_EQ(run("move 640 100 4\nmove 640 300 4\n"), 0);
    ASSERT_TRUE(waitForStop(car, "step4"));
    ASSERT_EQ(run("move 640 100 1\nmove 640 300 4\nframes 60\n"), 0);
    // One count for each of the four stops, although several quick moves were made at each.
    EXPECT_EQ(bar().value(), 4);
    EXPECT_EQ(car.currentFrame(), car.totalFrames());
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(plays("boing"), 4);
}

} // namespace
} // namespace game
