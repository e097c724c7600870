#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/render/pictures/Channel.h"

namespace rt::pictures {

struct NoiseOptions {
    /// The same seed always gives the same picture (for the same size and options).
    int randomSeed = 0;
    /// Each generated channel value lies in low..high, both included (clamped to 0..255, swapped
    /// when low > high).
    int low = 0;
    int high = 255;
    /// Channels to fill with noise. Red, green and blue left out become 0; alpha left out becomes 255.
    ChannelSet channels = ChannelSet::rgb();
    /// True: one value per pixel for red, green and blue together (whatever colour channels are
    /// chosen); alpha still follows `channels`.
    bool grayScale = false;
};

/// Fills the whole bitmap with random noise. Pixels are visited row by row from the top left; each
/// takes its values in the order red, green, blue, alpha (one value for the grey), from a
/// Park–Miller generator seeded with `randomSeed`. An opaque bitmap stays opaque.
void noise(BitmapData& bitmap, const NoiseOptions& options);

} // namespace rt::pictures
