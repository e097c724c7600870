/*
 * Makes a slider already placed in the container the control of the music volume: each change
 * event it sends carries its value straight to the music controller.
 */
#include "game/webgame/component/VolumeSlider.h"

#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/MusicController.h"
#include "game/webgame/component/SliderEvent.h"

namespace game {

Slider* VolumeSlider::wire(rt::DisplayObjectContainer& outMain) {
    auto* slider = outMain.getChildByNameAs<Slider>(NAME);
    if (!slider)
        return nullptr;
    // The lambda captures nothing, so it depends on no object's lifetime.
    slider->addEventListener(SliderEvent::CHANGE, [](rt::Event& event) {
        if (auto* change = dynamic_cast<SliderEvent*>(&event))
            MusicController::getInstance().setBgSoundVolume(change->value);
    });
    slider->setMaximum(MAXIMUM);
    slider->setMinimum(MINIMUM);
    slider->setSnapInterval(SNAP);
    slider->setValue(START_VALUE);
    CursorManager::getInstance().addStatic(slider);
    return slider;
}

} // namespace game
