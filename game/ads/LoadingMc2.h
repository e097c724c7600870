#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// A second loading picture: an evening garage in orange with a few bubbles, and the same
/// progress bar (child "loadbar" holding "bar").
class LoadingMc2 : public rt::MovieClip {
public:
    LoadingMc2();
};

} // namespace game
