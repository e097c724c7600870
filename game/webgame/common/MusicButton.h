#pragma once

#include "game/webgame/common/MusicController.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

#include <memory>

namespace game {

/// The music on/off control, placed on the root's frames as "btnMusic". Its clip has two
/// looks: the frame labelled "on" (else frame 1) while the music plays and the one labelled
/// "off" (else frame 2) while it is switched off; it stops on the look of the switch.
///
/// It is the only writer of the sound controller's running switch: the first time a music
/// control is on the stage it sets the switch to its current value, which starts the
/// background track, and every click switches the music off or on.
class MusicButton : public rt::MovieClip {
public:
    /// The instance name the root's frames give it.
    static constexpr const char* NAME = "btnMusic";
    static constexpr const char* ON_LABEL = "on";
    static constexpr const char* OFF_LABEL = "off";

    /// A control of the game's single sound controller.
    MusicButton();
    /// A control of `controller` (held weakly).
    explicit MusicButton(const std::shared_ptr<MusicController>& controller);

    /// Shows the look of the controller's switch.
    void showState();

protected:
    void onConstructed() override;

private:
    void __addedToStage(rt::Event& event);
    void __click(rt::Event& event);
    /// The frame of the look for `on`.
    int lookFrame(bool on) const;

    std::weak_ptr<MusicController> m_controller;
};

} // namespace game
