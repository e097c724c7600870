/*
 * Remembers the container through a weak reference, so the slot never keeps it alive and
 * container() gives null once it is gone. addText ignores its arguments.
 */
#include "game/webgame/utils/TextUpUtis.h"

namespace game {

namespace {

std::weak_ptr<rt::EventDispatcher>& containerSlot() {
    static std::weak_ptr<rt::EventDispatcher> slot;
    return slot;
}

} // namespace

void TextUpUtis::initContainer(rt::DisplayObjectContainer& container) {
    containerSlot() = container.weak_from_this();
}

rt::DisplayObjectContainer* TextUpUtis::container() {
    return dynamic_cast<rt::DisplayObjectContainer*>(containerSlot().lock().get());
}

void TextUpUtis::addText(int /*score*/, std::optional<rt::Point> /*point*/) {}

} // namespace game
