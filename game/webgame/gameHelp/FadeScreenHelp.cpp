/*
 * Covers the container with an opaque white square and lets a tween clear it away; each start
 * makes its own square.
 */
#include "game/webgame/gameHelp/FadeScreenHelp.h"

#include "runtime/core/Shape.h"
#include "runtime/core/Tweens.h"

namespace game {

std::weak_ptr<rt::EventDispatcher> FadeScreenHelp::stage;

void FadeScreenHelp::start() {
    auto* container = dynamic_cast<rt::DisplayObjectContainer*>(stage.lock().get());
    if (!container)
        return;
    auto square = std::make_shared<rt::Shape>();
    square->graphics().lineStyle(1);
    square->graphics().beginFill(0xFFFFFF);
    square->graphics().drawRect(-5000, -5000, 10000, 10000);
    square->graphics().endFill();
    square->setAlpha(1);
    container->addChild(square);
    // Held weakly so that the callback does not itself keep the square alive; the parent is
    // checked at the end, since the square may have been taken off by then.
    std::weak_ptr<rt::DisplayObject> weak = square;
    rt::Tweens::instance().to(square, FADE_SECONDS, {{"alpha", 0}}, {.onComplete = [weak] {
                                  if (const auto done = weak.lock(); done && done->parent())
                                      done->parent()->removeChild(done.get());
                              }});
}

} // namespace game
