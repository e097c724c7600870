/*
 * Both overloads wrap an action in a closure that runs it and then disposes of it, and register
 * that closure on the clip's frame. A null action registers nothing.
 */
#include "game/webgame/utils/FrameUtils.h"

namespace game {

namespace {

rt::MovieClip::Script runOnce(std::shared_ptr<IHandlerAction> action) {
    return [action = std::move(action)] {
        action->excute();
        action->dispose();
    };
}

} // namespace

void FrameUtils::frameHandler(rt::MovieClip& clip, std::string_view label,
                              std::shared_ptr<IHandlerAction> action) {
    if (action)
        clip.addFrameAction(label, runOnce(std::move(action)));
}

void FrameUtils::frameHandler(rt::MovieClip& clip, int frameIndex, std::shared_ptr<IHandlerAction> action) {
    if (action)
        clip.addFrameAction(frameIndex, runOnce(std::move(action)));
}

} // namespace game
