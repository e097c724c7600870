#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// A third loading picture with two texts: children "loadbar" (holding "bar"), "loading_txt"
/// and "wait_txt". It stays on its first frame.
///
/// FIXME: the two children are plates where the texts "loading" and "please wait" go; they
/// get their words once text fields and a translation class exist. The game never shows this
/// picture itself.
class LoadingMc3 : public rt::MovieClip {
public:
    LoadingMc3();
};

} // namespace game
