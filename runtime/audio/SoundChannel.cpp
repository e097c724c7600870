/*
 * Forwards a channel's controls to the audio service while it is playing, and answers from the
 * channel's own fields once it is over.
 */
#include "runtime/audio/SoundChannel.h"

#include "runtime/audio/Audio.h"

namespace rt {

void SoundChannel::stop() {
    if (m_state == State::Playing)
        Audio::instance().stop(*this);
}

double SoundChannel::position() const {
    return m_state == State::Playing ? Audio::instance().position(*this) : m_finalPosition;
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    if (transform == m_transform)
        return;
    const SoundTransform old = m_transform;
    // Stored before the call, so the channel already holds the new value while the old one travels
    // as the argument.
    m_transform = transform;
    if (m_state == State::Playing)
        Audio::instance().transformChanged(*this, old);
}

} // namespace rt
