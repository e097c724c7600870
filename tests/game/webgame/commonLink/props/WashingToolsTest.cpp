/*
 * Holds the shower, sponge and towel under a simulated pointer and checks what they do on each
 * frame, together with the sounds they ask of the headless audio device. The tools get their input
 * from two sides: the dragged position comes from the pointer, while flags such as setIsMouseDown
 * and setHasTest are set by the test. Sounds travel from the tool through the installed controller
 * to the device's action log, which the tests count or search. That log keeps growing, so each
 * table case clears it before placing a new tool.
 */
#include "game/webgame/common/MusicController.h"
#include "game/webgame/commonLink/props/Shower.h"
#include "game/webgame/commonLink/props/Sponge.h"
#include "game/webgame/commonLink/props/Towel.h"
#include "tests/game/webgame/common/SoundFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace game {
namespace {

/// The three tools as the art makes them, a sound controller of their own with the washing
/// sounds and "bgAudio", and the pointer to move them with.
class WashingToolsTest : public testing::SoundTest {
protected:
    // Shared with ISoundPlayer while a test runs, and kept here so that a test can switch sound
    // off or look up a channel.
    std::shared_ptr<MusicController> music = std::make_shared<MusicController>();

    void SetUp() override {
        SoundTest::SetUp();
        addSounds({"shower", "sponge", "towel", "bgAudio"});
        // Comes after the base SetUp, which installs the audio device the controller plays on.
        ISoundPlayer::install(music);
        auto circle = std::make_shared<rt::Graphics>();
        circle->beginFill(0x3399FF);
        circle->drawCircle(0, 0, 50);
        circle->endFill();
        library().addShape("spray", circle);
        library().addShape("square", squareArt(20));
        library().addClip("ShowerArt", clip(1, {span("spray", "b", 1, 1)}), "Shower");
        library().addClip("SpongeArt", clip(1, {span("square", "", 1, 1)}), "Sponge");
        library().addClip("TowelArt", clip(3, {span("square", "innerCircle", 1, 3)}), "Towel");
        library().registerClass<Shower>("Shower");
        library().registerClass<Sponge>("Sponge");
        library().registerClass<Towel>("Towel");
    }
    void TearDown() override {
        // The controller is taken out before the base class removes the audio device, the reverse
        // of the order in SetUp.
        ISoundPlayer::install(nullptr);
        SoundTest::TearDown();
    }

    // Builds a timeline with one layer for each span, so spans in the same frames lie over each
    // other instead of sharing a layer.
    static std::shared_ptr<rt::Timeline> clip(int frames, std::vector<rt::Span> spans) {
        auto t = std::make_shared<rt::Timeline>();
        t->totalFrames = frames;
        for (auto& s : spans) {
            rt::Layer layer;
            layer.spans.push_back(std::move(s));
            t->layers.push_back(std::move(layer));
        }
        return t;
    }
    template <class T>
    std::shared_ptr<T> place(const char* name, rt::Point at) {
        auto tool = library().make<T>(name);
        tool->setPosition(at.x, at.y);
        stage().addChild(tool);
        // Locking the centre puts the tool's origin on the pointer, so a pointer step of 11 px is
        // a tool step of 11 px as well.
        tool->startDrag(rt::DragAnchor::LockCentre);
        stage().pointerMove(at);
        runFrames(1); // the tool's last position is where the test starts
        return tool;
    }
    /// Moves the pointer by (dx, dy) and runs one frame, `frames` times.
    void move(double dx, double dy, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Steps from wherever the pointer is now, so successive calls continue the same path.
            const rt::Point p = stage().pointer();
            stage().pointerMove({p.x + dx, p.y + dy});
            runFrames(1);
        }
    }
    /// The loudest the channel "shower" was asked to play.
    double loudestShower() const {
        double loudest = 0;
        for (const auto& a : audio->actions()) {
            // The controller starts a sound at the global volume; the shower turns it down at once.
            if (a.name == "shower" && a.kind == rt::AudioAction::Kind::Volume)
                loudest = std::max(loudest, a.volume);
        }
        return loudest;
    }
};

TEST_F(WashingToolsTest, TheSprayBuildsUpWhileHeldAndWashesOnlyAtFullStrength) {
    struct Case {
        int heldFrames;
        double strength;
        bool washes;
    };
    // Strength grows by 0.1 a frame and stops at 1: 5 frames give 0.5, 9 give 0.9, and 30 give no
    // more than 10 do. At 0.9 the shower still does not wash.
    const Case cases[] = {{5, 0.5, false}, {9, 0.9, false}, {10, 1, true}, {30, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldFrames);
        audio->clearActions();
        auto shower = place<Shower>("Shower", {400, 400});
        shower->setIsMouseDown(true);
        bool washed = false;
        for (int i = 0; i < c.heldFrames; ++i) {
            runFrames(1);
            // Remembers a wash on any frame, so one that came too early could not slip by
            // unnoticed.
            washed = washed || shower->canWash();
        }
        EXPECT_DOUBLE_EQ(shower->strength(), c.strength);
        EXPECT_EQ(washed, c.washes);
        EXPECT_DOUBLE_EQ(loudestShower(), c.strength) << "the water follows the spray";

        shower->setIsMouseDown(false);
        runFrames(4);
        // Strength falls as fast as it rose: four frames take 0.4 away, so 1 drops to 0.6 and 0.5
        // to 0.1. Washing stops as soon as it is below full.
        EXPECT_DOUBLE_EQ(shower->strength(), std::max(0.0, c.strength - 0.4));
        EXPECT_FALSE(shower->canWash());
        runFrames(10);
        EXPECT_EQ(shower->strength(), 0);
        shower->dispose();
        EXPECT_EQ(music->channelOf("shower"), nullptr) << "its loop stops with it";
        stage().removeChild(shower.get());
    }
}

TEST_F(WashingToolsTest, WithSoundSwitchedOffTheShowerStaysSilentAtAnyStrength) {
    // Switching sound off must not affect the spray, which still reaches washing strength while
    // the channel is never given a volume above 0.
    music->setIsRunning(false);
    auto shower = place<Shower>("Shower", {400, 400});
    shower->setIsMouseDown(true);
    runFrames(15);
    EXPECT_TRUE(shower->canWash());
    EXPECT_EQ(loudestShower(), 0);
    shower->dispose();
}

TEST_F(WashingToolsTest, TheShowerWashesBySprayShapeNotItsBox) {
    auto shower = place<Shower>("Shower", {400, 400});
    // The spray has a radius of 50 around (400, 400). This point is 40 away; (445, 445) is about
    // 64 away although the box reaches to 450; (460, 400) is outside both.
    EXPECT_TRUE(shower->wash({440, 400}));
    EXPECT_FALSE(shower->wash({445, 445})) << "inside the box, outside the round spray";
    EXPECT_FALSE(shower->wash({460, 400}));
    shower->dispose();
}

TEST_F(WashingToolsTest, TheSpongeSqueaksOnEveryThirdFastFrameOverTheFoam) {
    struct Case {
        const char* what;
        double step;
        bool overFoam;
        int frames;
        std::size_t squeaks;
    };
    // A step has to be more than 10 px to count. Nine such frames squeak three times and eight
    // only twice, so the squeak comes on the third, sixth and ninth frame and not on the first.
    const Case cases[] = {
        {"10 px a frame is not a stroke", 10, true, 9, 0},
        {"11 px a frame", 11, true, 9, 3},
        {"11 px a frame, 8 frames", 11, true, 8, 2},
        {"off the foam", 30, false, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio->clearActions();
        auto sponge = place<Sponge>("Sponge", {100, 300});
        sponge->setIsMouseDown(c.overFoam);
        move(c.step, 0, c.frames);
        EXPECT_EQ(plays("sponge").size(), c.squeaks);
        stage().removeChild(sponge.get());
        // Three more frames would be enough for another squeak if the removed sponge were still
        // listening.
        move(c.step, 0, 3);
        EXPECT_EQ(plays("sponge").size(), c.squeaks) << "off the stage it is disposed of";
    }
}

TEST_F(WashingToolsTest, TheTowelCountsRubFramesOnTheCarAndRubsAudiblyOnlyWhenMoving) {
    struct Case {
        const char* what;
        double step;
        bool rubbing;
        bool onCar;
        int rubs;
        std::size_t sounds;
    };
    // A rub counts on each frame spent on a stain of the car, even when the towel is still. The
    // sound also needs movement and comes once every five rubs, so ten rubs make two sounds.
    const Case cases[] = {
        {"held still on a stain", 0, true, true, 10, 0},
        {"moving on a stain", 20, true, true, 10, 2}, // at rub counts 0 and 5
        {"moving on a stain, off the car", 20, true, false, 0, 0},
        {"moving on the car, no stain", 20, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio->clearActions();
        auto towel = place<Towel>("Towel", {300, 300});
        towel->setIsMouseDown(c.rubbing);
        towel->setHasTest(c.onCar);
        move(c.step, 0, 10);
        EXPECT_EQ(towel->rubs(), c.rubs);
        EXPECT_EQ(plays("towel").size(), c.sounds);
        stage().removeChild(towel.get());
    }
}

TEST_F(WashingToolsTest, TheTowelTrailsBehindWhenMovedAndHangsStillOnItsFirstFrame) {
    auto towel = place<Towel>("Towel", {300, 300});
    // Sets the towel playing away from its first frame, so that the frame without movement has
    // something to stop and rewind.
    towel->gotoAndPlay(2);
    move(0, 0, 1);
    EXPECT_EQ(towel->currentFrame(), 1);
    EXPECT_FALSE(towel->isPlaying());
    EXPECT_NEAR(towel->rotation(), 0, 1e-5);
    move(40, 0, 3);
    EXPECT_GT(towel->rotation(), 0) << "moving right tilts it clockwise";
    // Twice as many frames as the move to the right, because the tilt lags behind and first has to
    // swing back through zero.
    move(-40, 0, 6);
    EXPECT_LT(towel->rotation(), 0);
}

} // namespace
} // namespace game
