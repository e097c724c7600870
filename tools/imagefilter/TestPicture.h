#pragma once

#include "runtime/core/BitmapData.h"

namespace imagefilter {

/// A colourful opaque picture to try the effects on: gradient stripes, a grey ramp, a chequer
/// board and soft-edged discs, the same for the same size.
rt::BitmapData drawTestPicture(int width, int height);

} // namespace imagefilter
