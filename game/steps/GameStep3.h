#pragma once

#include "game/steps/base/NormalBaseGameStep.h"
#include "game/webgame/commonLink/props/Sponge.h"

#include <memory>
#include <random>
#include <vector>

namespace game {

/// What the three washing steps share when they are done.
namespace washing {
/// 200 gold within `bestSeconds`, 100 within `goodSeconds`, else 80.
int gradeGold(int seconds, int bestSeconds, int goodSeconds);
} // namespace washing

/// The foam step: the sponge leaves bubbles wherever it touches the car's foam zone "gr"; the
/// step is done when enough of the car's touch zones (`IBox`) have been scrubbed. The bubbles
/// go into "blankMC", which carries them on into the rinse step.
class GameStep3 : public NormalBaseGameStep {
public:
    void play(rt::MovieClip& main) override;
    /// The base's release, the frame tick and the sponge's sway stop.
    void dispose() override;
    /// 200 within 40 s, 100 within 60 s, else 80.
    int getGold() const override;

private:
    void __enterFrame(rt::Event& event);
    void addBubble(rt::Point stagePoint);
    /// Stops the frame tick and completes once the zone counter reaches the target.
    bool completeIfDone();
    void complete();

    std::shared_ptr<Sponge> m_sponge;
    std::shared_ptr<rt::MovieClip> m_bubbles;
    std::shared_ptr<rt::DisplayObject> m_foamZone;
    std::vector<std::shared_ptr<rt::DisplayObject>> m_zones;
    int m_zoneTarget = 0;
    int m_zoneCounter = 0;
    bool m_completed = false;
    bool m_reportedNoBubble = false;
    /// Stands in for the shared sway aid of held tools.
    std::mt19937 m_random{std::random_device{}()};
};

} // namespace game
