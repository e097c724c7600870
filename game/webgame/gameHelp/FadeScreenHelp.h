#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/DisplayObjectContainer.h"

#include <memory>

namespace game {

/// The white fade-in of a new screen: a white square far larger than the stage, put on top
/// of the container and faded out.
class FadeScreenHelp : public IDispose {
public:
    /// Seconds the square takes to fade from opaque to clear.
    static constexpr double FADE_SECONDS = 1.5;

    /// The container fades are drawn in (the root, given at start-up). Held weakly.
    static std::weak_ptr<rt::EventDispatcher> stage;

    /// Puts a white square from (−5000, −5000) to (5000, 5000), with a 1-unit outline, on top
    /// of the container and tweens its opacity from 1 to 0; when the tween ends the square is
    /// removed from its parent. Nothing when there is no container.
    void start();
    /// Nothing to release: the square removes itself.
    void dispose() override {}
};

} // namespace game
