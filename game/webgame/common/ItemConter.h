#pragma once

#include "runtime/core/MovieClip.h"

#include <memory>

namespace game {

/// The single container of the stickers placed freely on the decoration screen. The root adds
/// it on top of itself at start-up and it stays there for the run, so the stickers are still
/// shown on the finale. It shows the hand cursor.
class ItemConter : public rt::MovieClip {
public:
    /// The single container, made on first use and never destroyed.
    static std::shared_ptr<ItemConter> getHander();

    /// Keeps `clip` (the root) and returns the container.
    std::shared_ptr<ItemConter> init(rt::MovieClip& clip);
    /// The clip given to `init`, or null.
    rt::MovieClip* main() const;

    /// Moves the container back to x 0, y 0 and removes every sticker.
    void remove();

    ItemConter();

private:
    std::weak_ptr<rt::EventDispatcher> m_main;
};

} // namespace game
