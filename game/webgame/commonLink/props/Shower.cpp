/*
 * Drives the spray's alpha and the sound's volume from one level that moves a step each frame
 * tick. The washing tests read the alpha back from the spray, so without a child "b" the strength
 * is 0 and nothing is washed, while the sound still follows the level.
 */
#include "game/webgame/commonLink/props/Shower.h"

#include "game/webgame/common/MusicController.h"

#include <algorithm>

namespace game {

MusicController& Shower::sound() {
    if (auto* installed = dynamic_cast<MusicController*>(ISoundPlayer::current()))
        return *installed;
    return MusicController::getInstance();
}

void Shower::onConstructed() {
    if (auto* b = spray())
        b->setAlpha(0);
    sound().playSound(musicName);
    sound().setSoundVolume(musicName, 0);
    addEventListener(rt::Event::ENTER_FRAME, this, &Shower::__enterFrame);
}

void Shower::__enterFrame(rt::Event&) {
    // The clamp holds the level within 0 to 10; a release at level 3 fades out in three ticks.
    m_level = std::clamp(m_level + (m_isMouseDown ? 1 : -1), 0, kLevels);
    const double alpha = double(m_level) / kLevels;
    if (auto* b = spray())
        b->setAlpha(alpha);
    sound().setSoundVolume(musicName, alpha);
}

bool Shower::wash(rt::Point stagePoint) const {
    const auto* b = spray();
    return b && b->hitTestPoint(stagePoint.x, stagePoint.y, true);
}

std::optional<rt::Rectangle> Shower::sprayBox() const {
    const auto* b = spray();
    if (!b)
        return std::nullopt;
    return b->getBounds(nullptr);
}

bool Shower::canWash() const {
    // The exact comparison works because 10 / 10 is 1; adding 0.1 ten times would end just below
    // it.
    return strength() == 1;
}

double Shower::strength() const {
    const auto* b = spray();
    return b ? b->alpha() : 0;
}

void Shower::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, this, &Shower::__enterFrame);
    // The sound is stopped by name, so a repeated call must not stop it again.
    if (m_disposed)
        return;
    m_disposed = true;
    sound().stopSound(musicName);
}

} // namespace game
