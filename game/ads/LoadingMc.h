#pragma once

#include "runtime/core/MovieClip.h"

namespace game {

/// The loading picture shown before an interstitial: a blue sky with soap bubbles, the car and
/// a progress bar (child "loadbar" holding "bar").
class LoadingMc : public rt::MovieClip {
public:
    LoadingMc();
};

} // namespace game
