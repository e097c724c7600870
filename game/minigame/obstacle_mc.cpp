/*
 * Sets up the frame scripts of an obstacle and passes a hit on to the road game it stands on. The
 * scripts choose a random look when the clip reaches certain frames, and collide() later reads the
 * label of the frame then showing to pick the road game's reaction.
 */
#include "game/minigame/obstacle_mc.h"

#include "game/minigame/RoadGameClip.h"
#include "game/webgame/gameHelp/MathUtils.h"

#include <string>

namespace game {

namespace {

constexpr int kBallLooks = 5;
constexpr int kBadChoices = 4;

/// A whole number from `first` to `first + count − 1`, from the game's random source.
int randomFrom(int first, int count) {
    // The cast cuts off the fraction: with first 1 and count 5, a random value of 0.5 gives 1 +
    // int(2.5) = 3.
    return first + int(MathUtils::random() * count);
}

} // namespace

void obstacle_mc::onConstructed() {
    addFrameScript(0, [this] { stop(); });
    addFrameScript(1, [this] { showRandomBall(); });
    for (const auto& label : currentLabels()) {
        // Labels count frames from 1 and frame scripts from 0, hence the −1 below.
        if (label.name == "bad")
            addFrameScript(label.frame - 1, [this] { pickBadObject(); });
    }
}

void obstacle_mc::showRandomBall() {
    if (auto* ball = getChildByNameAs<rt::MovieClip>("ball_mc"))
        ball->gotoAndStop(randomFrom(1, kBallLooks));
}

void obstacle_mc::pickBadObject() {
    // The jump leaves the "bad" frame, so collide() sees the new label, "barrier", and not "bad".
    gotoAndStop(BAD_OBJECTS[std::size_t(randomFrom(1, kBadChoices))]);
}

RoadGameClip* obstacle_mc::road() const {
    auto* layer = parent();
    return layer ? dynamic_cast<RoadGameClip*>(layer->parent()) : nullptr;
}

void obstacle_mc::collide() {
    RoadGameClip* game = road();
    if (!game)
        return;
    const std::string kind = currentFrameLabel();
    if (kind == "good")
        game->collidePoints(*this);
    else if (kind == "oil")
        game->collideOil();
    else if (kind == "water" || kind == "roadkill")
        game->collideWater();
    else if (kind == "barrier" || kind == "fallentree" || kind == "oncomingCar")
        game->collideCar();
    else if (kind == "multiplebs")
        game->collideBarrier(*this);
    else if (kind == "cone")
        game->collideCone(*this);
}

} // namespace game
