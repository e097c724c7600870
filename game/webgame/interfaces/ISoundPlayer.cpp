#include "game/webgame/interfaces/ISoundPlayer.h"

namespace game {

namespace {

std::shared_ptr<ISoundPlayer>& slot() {
    static std::shared_ptr<ISoundPlayer> player;
    return player;
}

} // namespace

void ISoundPlayer::install(std::shared_ptr<ISoundPlayer> player) {
    slot() = std::move(player);
}

ISoundPlayer* ISoundPlayer::current() {
    return slot().get();
}

void ISoundPlayer::play(const std::string& name, int loop) {
    // Hold it while it plays: a player may replace itself.
    if (const auto player = slot())
        player->playSound(name, loop);
}

void ISoundPlayer::stop(const std::string& name) {
    if (const auto player = slot())
        player->stopSound(name);
}

} // namespace game
