/*
 * Places music buttons on the stage and clicks them, checking that the controller's switch, the
 * background volume and the frame shown stay in step. The library builds the buttons through a
 * registered factory that hands them this test's own controller, so no state leaks in from the
 * shared one. Putting a button on the stage starts the music, and a click turns the switch over.
 * The last test leaves the background track out, and there a click has no effect.
 */
#include "game/webgame/common/MusicButton.h"

#include "tests/game/webgame/common/SoundFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// A music control of a controller of its own, drawn as two frames of a 100-wide square and
/// labelled "on" and "off" the other way round from the unlabelled order, so that a test can
/// tell which of the two rules found the look.
class MusicButtonTest : public testing::SoundTest {
protected:
    std::shared_ptr<MusicController> music = std::make_shared<MusicController>();

    void SetUp() override {
        SoundTest::SetUp();
        addSound("bgAudio");
        library().addShape("square", squareArt(100));
        // Both clips have the same two frames. With labels, off is frame 1 and on is frame 2;
        // without them, frame 1 is on and frame 2 is off.
        for (const bool labelled : {true, false}) {
            auto t = std::make_shared<rt::Timeline>();
            t->totalFrames = 2;
            rt::Layer layer;
            layer.spans.push_back(span("square", "face", 1, 2));
            t->layers.push_back(layer);
            if (labelled)
                t->labels = {{MusicButton::OFF_LABEL, 1}, {MusicButton::ON_LABEL, 2}};
            library().addClip(labelled ? "btnMusic" : "plainMusic", t, "MusicButton");
        }
        // The clips above name this class, so making either of them runs this factory. It has to
        // be registered before the first place() call.
        library().registerClass("MusicButton", [this] { return std::make_shared<MusicButton>(music); });
    }

    std::shared_ptr<MusicButton> place(const char* symbol = "btnMusic") {
        auto button = library().make<MusicButton>(symbol);
        button->setName(MusicButton::NAME);
        stage().addChild(button);
        return button;
    }
    void click(rt::Point p = {50, 50}) {
        stage().pointerMove(p);
        stage().pointerDown(p);
        stage().pointerUp(p);
    }
    // Needs the music to have started, since the channel is used without a null check.
    double bgVolume() const { return music->backgroundChannel()->soundTransform().volume; }
};

TEST_F(MusicButtonTest, TheFirstControlOnTheStageStartsTheMusicOnce) {
    const auto button = place();
    EXPECT_FALSE(button->isPlaying());
    EXPECT_EQ(button->currentFrameLabel(), MusicButton::ON_LABEL);
    ASSERT_EQ(plays("bgAudio").size(), 1u);
    EXPECT_EQ(bgVolume(), 1);

    // The controller outlives the button, so a second button finds the music already started and
    // must not play it again.
    stage().removeChild(button.get());
    place(); // the next screen's control
    EXPECT_EQ(plays("bgAudio").size(), 1u);
}

TEST_F(MusicButtonTest, ClicksSwitchTheMusicOffAndOnAndShowWhichItIs) {
    const auto button = place();
    click();
    EXPECT_FALSE(music->isRunning());
    EXPECT_EQ(button->currentFrameLabel(), MusicButton::OFF_LABEL);
    // Off silences the channel and does not end it, which lets the next click bring the music back
    // by volume alone.
    EXPECT_EQ(bgVolume(), 0);

    click();
    EXPECT_TRUE(music->isRunning());
    EXPECT_EQ(button->currentFrameLabel(), MusicButton::ON_LABEL);
    EXPECT_EQ(bgVolume(), 1);
}

TEST_F(MusicButtonTest, AControlMadeLaterShowsTheSwitchAsItIs) {
    click(); // nothing there yet
    place();
    click();
    ASSERT_FALSE(music->isRunning());
    // Never added to the stage: the look must already match the switch when the button is made.
    const auto later = library().make<MusicButton>("btnMusic");
    EXPECT_EQ(later->currentFrameLabel(), MusicButton::OFF_LABEL);
}

TEST_F(MusicButtonTest, WithoutLabelsFrameOneIsOnAndFrameTwoIsOff) {
    const auto button = place("plainMusic");
    EXPECT_EQ(button->currentFrame(), 1);
    click();
    EXPECT_EQ(button->currentFrame(), 2);
}

/// A library without the background track.
using MusicButtonWithoutMusicTest = testing::SoundTest;

TEST_F(MusicButtonWithoutMusicTest, WithoutTheBackgroundTrackAClickChangesNothing) {
    auto music = std::make_shared<MusicController>();
    auto button = std::make_shared<MusicButton>(music);
    // Drawn by hand, as this library has no button art; without a shape there would be nothing for
    // the pointer to hit.
    button->graphics().beginFill(0);
    button->graphics().drawRect(0, 0, 100, 100);
    stage().addChild(button);
    stage().pointerDown({50, 50});
    stage().pointerUp({50, 50});
    // The switch starts on and cannot change while there is no track to play.
    EXPECT_TRUE(music->isRunning());
    EXPECT_TRUE(audio->actions().empty());
}

} // namespace
} // namespace game
