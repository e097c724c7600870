/*
 * Checks how a slider is wired to the music controller by driving it through real stage pointer
 * events. The first test places a library-made Slider on the root, wires it, drags its thumb and
 * reads the volume back from the controller; the second puts a plain box under the same name and
 * expects no wiring. The controller and the cursor manager are singletons, so the volume is set
 * back to 1 around each test and the slider's cursor registration is removed by hand.
 */
#include "game/webgame/component/VolumeSlider.h"

#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/MusicController.h"
#include "runtime/assets/AssetLibrary.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// The root clip on the stage with the game's slider art on it as "slider".
class VolumeSliderTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<rt::MovieClip> root = std::make_shared<rt::MovieClip>();
    MusicController& music = MusicController::getInstance();

    void SetUp() override {
        ASSERT_TRUE(rt::assets::AssetLibrary::loadArt(SUDSWORTH_ART_DIR, library()).ok());
        // Registers the art's "slider" timeline under the name "Slider" too, the name that
        // registerClass and placeSlider use.
        library().addClip("Slider", library().clips().at("slider").timeline, "Slider");
        library().registerClass<Slider>("Slider");
        stage().addChild(root);
        music.setBgSoundVolume(1);
    }
    void TearDown() override { music.setBgSoundVolume(1); }

    std::shared_ptr<Slider> placeSlider() {
        auto slider = library().make<Slider>("Slider");
        slider->setName(VolumeSlider::NAME);
        slider->setPosition(300, 300);
        root->addChild(slider);
        return slider;
    }
};

TEST_F(VolumeSliderTest, TheSliderShowsHalfWhileTheSoundStaysFullUntilThePlayerMovesIt) {
    const auto slider = placeSlider();
    ASSERT_EQ(VolumeSlider::wire(*root), slider.get());
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 1);
    EXPECT_EQ(slider->snapInterval(), 0.05);
    EXPECT_EQ(slider->value(), 0.5);
    EXPECT_EQ(music.volume(), 1);
    EXPECT_TRUE(CursorManager::getInstance().isStatic(slider.get()));

    auto* track = slider->getChildByName("track");
    auto* thumb = slider->getChildByName("thumb");
    const rt::Point grab = thumb->localToGlobal({0, 0});
    // 0.31 lies between two snap points: 0.31 / 0.05 = 6.2, which snaps to step 6, so the volume
    // must read 0.3 and not 0.31.
    const rt::Point to = track->localToGlobal({0.31 * track->width(), 0});
    stage().pointerDown(grab);
    stage().pointerMove(to);
    EXPECT_NEAR(music.volume(), 0.3, 1e-12) << "while dragging";
    stage().pointerUp(to);
    EXPECT_NEAR(music.volume(), 0.3, 1e-12);
    EXPECT_TRUE(log.contains("setBgSoundVolume 0.3"));
    // The cursor manager outlives this test while the slider does not, so its entry is taken out
    // here.
    CursorManager::getInstance().removeStatic(slider.get());
}

TEST_F(VolumeSliderTest, AFrameWithoutASliderIsLeftAlone) {
    auto plain = box(0, 0);
    plain->setName(VolumeSlider::NAME); // a "slider" that is not a Slider
    root->addChild(plain);
    EXPECT_EQ(VolumeSlider::wire(*root), nullptr);
    EXPECT_FALSE(CursorManager::getInstance().isStatic(plain.get()));
}

} // namespace
} // namespace game
