/*
 * Runs one scale tween towards the shown or the hidden size and settles the visibility and the
 * optional action in its completion callback.
 */
#include "game/webgame/gameHelp/DisVisibleChangeHelp.h"

#include "runtime/core/Tweens.h"

namespace game {

DisVisibleChangeHelp::DisVisibleChangeHelp(const std::shared_ptr<rt::DisplayObject>& target, bool show,
                                           std::shared_ptr<IHandlerAction> action) {
    // With no target there is no tween, so the action is not run either.
    if (!target)
        return;
    const double scale = show ? 1 : HIDDEN_SCALE;
    std::weak_ptr<rt::DisplayObject> weak = target;
    rt::Tweens::instance().to(
        target, show ? SHOW_SECONDS : HIDE_SECONDS, {{"scaleX", scale}, {"scaleY", scale}},
        {.ease = show ? rt::Ease::ElasticOut : rt::Ease::ElasticIn, .onComplete = [weak, show, action] {
             // Only the visibility needs the object to still exist; the action runs without it.
             if (const auto object = weak.lock())
                 object->setVisible(show);
             if (action) {
                 action->excute();
                 action->dispose();
             }
         }});
}

} // namespace game
