/*
 * Hangs a script on each model's frame that resets the shared colour and roof item in DataVo, so
 * moving to another model replaces the earlier choice of both. Dressing works the other way: it
 * only sets frames and leaves DataVo alone.
 */
#include "game/webgame/commonLink/DecoratedCarClip.h"

#include "game/webgame/DataVo.h"

namespace game {

void DecoratedCarClip::onConstructed() {
    const int models = std::min(totalFrames(), int(MODEL_DEFAULTS.size()));
    for (int model = 1; model <= models; ++model)
        addFrameScript(model - 1, [this, model] { applyModelDefaults(model); });
}

void DecoratedCarClip::applyModelDefaults(int model) {
    // Models count from 1 and the table from 0: model 7 reads entry 6, which gives colour 7 and
    // item 16, shown at once.
    const ModelDefaults& defaults = MODEL_DEFAULTS[std::size_t(model - 1)];
    DataVo::carColorIndex = defaults.carColorIndex;
    DataVo::data["item2"] = defaults.item2;
    if (!defaults.showsItem2)
        return;
    if (auto* slot = getChildByNameAs<rt::MovieClip>("item2"))
        slot->gotoAndStop(defaults.item2);
}

void DecoratedCarClip::showSlots(const std::map<std::string, int>& slots) {
    for (const auto& [name, frame] : slots) {
        if (auto* slot = getChildByNameAs<rt::MovieClip>(name))
            slot->gotoAndStop(frame);
    }
}

void DecoratedCarClip::dress(int colour, const std::map<std::string, int>& slots) {
    if (auto* body = getChildByNameAs<rt::MovieClip>("car"))
        body->gotoAndStop(colour);
    showSlots(slots);
}

} // namespace game
