#pragma once

#include "game/webgame/common/BusEvent.h"
#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Sprite.h"

#include <memory>

namespace game {

/// The effect player: on the bus event EFFECT it plays the clip named by the event's data (an
/// `EffectType`) once, on top of its container, and keeps the player from pressing anything
/// under it until the clip reaches its last frame. All class-wide.
class EffectManager {
public:
    /// Keeps `container` (the root clip, held weakly), listens for EFFECT on the bus (once,
    /// however often it is called) and builds the input blocker at the stage's current size:
    /// an invisible rectangle that takes the pointer. Effects still playing are forgotten.
    static void init(rt::DisplayObjectContainer& container);

    /// Plays the effect of `event`: its `data` as text names a clip in the library (nothing
    /// happens when there is none). The clip goes at `helpData` when given, else at the stage
    /// centre (halves cut to whole numbers), plays from frame 1 and, at its last frame, stops
    /// and leaves; the blocker lies above it meanwhile. A `dataType` that names a sound of the
    /// library is played once.
    static void playEffectHandler(BusEvent& event);

    /// The input blocker (null before `init`); on the container while an effect plays.
    static rt::Sprite* blocker();

private:
    EffectManager() = default;
    static EffectManager& listener();
    void __effect(BusEvent& event);
};

} // namespace game
