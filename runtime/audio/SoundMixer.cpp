/*
 * Passes each call straight on to the one audio service; no state is kept here.
 */
#include "runtime/audio/SoundMixer.h"

#include "runtime/audio/Audio.h"

namespace rt {

void SoundMixer::stopAll() {
    Audio::instance().stopAll();
}

double SoundMixer::volume() {
    return Audio::instance().masterVolume();
}

void SoundMixer::setVolume(double volume) {
    Audio::instance().setMasterVolume(volume);
}

} // namespace rt
