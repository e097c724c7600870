#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

#include <memory>

namespace game {

/// The driving game's banner: tip pages before driving (frames 1 and 2), the end banner after a
/// win (frame 3, with its "okbtn"). One shared instance sits on the root for the whole run.
///
/// A press on a tip page turns to the next page; a press on the last one (frame 2) hides the
/// banner, turns to frame 3 and sends `GAME_PLAY`. Frame 3 takes no presses.
class TipBar : public rt::MovieClip {
public:
    /// Sent on the banner when the player has clicked through the tips.
    static constexpr const char* GAME_PLAY = "game_play";
    /// The page that closes the tips when pressed.
    static constexpr int LAST_TIP_FRAME = 2;
    /// The end banner.
    static constexpr int END_FRAME = 3;

    /// The shared banner, made from the running game's art on first use. A new runtime (each
    /// test has its own) gets a banner of its own, drawn from its own library.
    static std::shared_ptr<TipBar> getHander();
    /// Keeps `clip` (the root passes none) and returns the banner.
    std::shared_ptr<TipBar> init(rt::MovieClip* clip);
    /// Makes the banner visible and able to take presses.
    void show();

    /// True once a run has been won, until the host resets it.
    bool isEnd = false;

    TipBar();

protected:
    void onConstructed() override;

private:
    void __mouseDown(rt::MouseEvent& event);

    std::weak_ptr<rt::EventDispatcher> m_clip;
};

} // namespace game
