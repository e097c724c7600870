/*
 * Puts the junk at the bin's mouth and lets a half-second tween carry it from y 717 to 750 as it
 * fades, then takes it off its parent.
 */
#include "game/steps/childStep/GameStep3Help.h"

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Tweens.h"

namespace game {

void GameStep3Help::setData(const std::shared_ptr<rt::DisplayObject>& item) {
    if (!item) {
        rt::Log::write("[GameStep3Help] no junk to throw away");
        return;
    }
    item->setPosition(MOUTH_X, MOUTH_Y);
    std::weak_ptr<rt::DisplayObject> weak = item;
    rt::TweenOptions options;
    // By the end the junk may be destroyed or already off the screen, so both are checked.
    options.onComplete = [weak] {
        auto junk = weak.lock();
        if (junk && junk->parent())
            junk->parent()->removeChild(junk.get());
    };
    rt::Tweens::instance().to(item, SECONDS, {{"y", SINK_Y}, {"alpha", 0}}, std::move(options));
}

} // namespace game
