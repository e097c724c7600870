#pragma once

namespace rt {

/// What applies to every channel at once, as the runtime family's sound mixer.
class SoundMixer {
public:
    /// Stops every playing channel; none of them sends SOUND_COMPLETE.
    static void stopAll();
    /// The master volume, 0 to 1 (starts at 1); every channel plays at its own volume times this.
    static double volume();
    static void setVolume(double volume);
};

} // namespace rt
