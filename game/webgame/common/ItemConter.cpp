/*
 * One shared container holds the stickers and links weakly to the root clip, which has it as a
 * child, so the two do not own each other.
 */
#include "game/webgame/common/ItemConter.h"

namespace game {

ItemConter::ItemConter() {
    setButtonMode(true);
}

std::shared_ptr<ItemConter> ItemConter::getHander() {
    // Never destroyed: it outlives the display list's own bookkeeping at exit.
    static const auto* instance = new std::shared_ptr<ItemConter>(std::make_shared<ItemConter>());
    return *instance;
}

std::shared_ptr<ItemConter> ItemConter::init(rt::MovieClip& clip) {
    m_main = clip.weak_from_this();
    return std::static_pointer_cast<ItemConter>(shared());
}

rt::MovieClip* ItemConter::main() const {
    return dynamic_cast<rt::MovieClip*>(m_main.lock().get());
}

void ItemConter::remove() {
    // Without the reset, stickers placed later would be shifted by the old offset.
    setPosition(0, 0);
    removeChildren();
}

} // namespace game
