/*
 * Keeps a two-look clip in step with the controller's switch. A click or an arrival on the stage
 * writes the switch first and then redraws from it, so the picture follows what the controller
 * accepted, not what was asked. Once the weakly held controller is gone, the clip shows its on
 * look.
 */
#include "game/webgame/common/MusicButton.h"

namespace game {

MusicButton::MusicButton() : MusicButton(MusicController::getInstance().shared_from_this()) {}

MusicButton::MusicButton(const std::shared_ptr<MusicController>& controller) : m_controller(controller) {
    stop();
    setButtonMode(true);
    addEventListener(rt::MouseEvent::CLICK, this, &MusicButton::__click);
    addEventListener(rt::Event::ADDED_TO_STAGE, this, &MusicButton::__addedToStage);
}

void MusicButton::onConstructed() {
    stop();
    showState();
}

int MusicButton::lookFrame(bool on) const {
    if (const auto labelled = timeline().frameOf(on ? ON_LABEL : OFF_LABEL))
        return *labelled;
    return on ? 1 : 2;
}

void MusicButton::showState() {
    const auto controller = m_controller.lock();
    gotoAndStop(lookFrame(!controller || controller->isRunning()));
}

void MusicButton::__addedToStage(rt::Event& event) {
    if (event.target() != this)
        return;
    // The first control on the stage starts the background track.
    if (const auto controller = m_controller.lock(); controller && !controller->backgroundChannel())
        controller->setIsRunning(controller->isRunning());
    showState();
}

void MusicButton::__click(rt::Event&) {
    // Without a background track in the library the setter leaves the switch alone, and the redraw
    // below shows the same look again.
    if (const auto controller = m_controller.lock())
        controller->setIsRunning(!controller->isRunning());
    showState();
}

} // namespace game
