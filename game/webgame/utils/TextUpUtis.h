#pragma once

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Geometry.h"

#include <memory>
#include <optional>

namespace game {

/// The floating text of gold awards. Every award goes through `addText`; in this game the
/// awards float no text (the gold counter and the effect show them), so it draws nothing.
class TextUpUtis {
public:
    /// Keeps `container` (the root clip, given at start-up) as the place texts would float in.
    static void initContainer(rt::DisplayObjectContainer& container);
    /// The container given to `initContainer`, or null.
    static rt::DisplayObjectContainer* container();

    /// Called with every award of `score` gold, at `point` when the caller has one; shows nothing.
    static void addText(int score, std::optional<rt::Point> point = std::nullopt);
};

} // namespace game
