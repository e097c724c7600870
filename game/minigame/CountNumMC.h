#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// The count-down before a run: 3, 2, 1, go. On its last frame it stops and, while it still has
/// a parent, sends `PLAY_TO_GAME` and takes itself off the parent.
class CountNumMC : public rt::MovieClip {
public:
    /// Sent on the count-down when it is over.
    static constexpr const char* PLAY_TO_GAME = "playToGame";
    /// The frame the count-down ends on.
    static constexpr int LAST_FRAME = 76;

protected:
    void onConstructed() override;

private:
    void over();
};

} // namespace game
