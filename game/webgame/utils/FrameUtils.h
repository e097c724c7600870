#pragma once

#include "game/webgame/interfaces/IHandlerAction.h"
#include "runtime/core/MovieClip.h"

#include <memory>
#include <string_view>

namespace game {

/// Frame actions: run an action when a clip first shows a frame.
class FrameUtils {
public:
    /// Runs `action` (`excute`, then `dispose`) the first time `clip` shows the frame carrying
    /// `label` after this call, whether it plays through it or is sent to it. The clip's own
    /// script on that frame runs too. An unknown label is logged and the action never runs.
    /// The clip keeps the action; an owner that goes away first disposes of it.
    static void frameHandler(rt::MovieClip& clip, std::string_view label,
                             std::shared_ptr<IHandlerAction> action);
    /// The same for the frame at 0-based `frameIndex` (callers pass totalFrames − 1 for the last).
    static void frameHandler(rt::MovieClip& clip, int frameIndex, std::shared_ptr<IHandlerAction> action);
};

} // namespace game
