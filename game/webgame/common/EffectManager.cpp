/*
 * Plays named library clips over a container, with one shared blocker on top that takes the
 * pointer. `init` must come first: it sets the container, builds the blocker and subscribes to the
 * bus. Each event then adds a clip, raises the count of playing effects and attaches `finish` to
 * the clip's last frame. `finish` removes the clip, and the blocker leaves with the last effect of
 * the current generation.
 */
#include "game/webgame/common/EffectManager.h"

#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/common/MusicController.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"

#include <cmath>
#include <cstdint>

namespace game {

namespace {

struct EffectState {
    std::weak_ptr<rt::EventDispatcher> container;
    std::shared_ptr<rt::Sprite> blocker;
    /// Effects between their start and their last frame.
    int playing = 0;
    /// Counts `init` calls: an effect of an earlier one leaves its clip but not the blocker.
    std::uint64_t generation = 0;
};

EffectState& state() {
    static EffectState s;
    return s;
}

rt::DisplayObjectContainer* container() {
    auto held = state().container.lock();
    return held ? dynamic_cast<rt::DisplayObjectContainer*>(held.get()) : nullptr;
}

/// The clip has reached its last frame (or an effect of one frame has shown it).
void finish(const std::weak_ptr<rt::EventDispatcher>& weakClip, std::uint64_t generation) {
    auto& s = state();
    // With two effects running, the first to end takes the count from 2 to 1 and the blocker
    // stays; the second takes it to 0 and removes it. An effect from before the latest `init`
    // skips the count, which no longer includes it.
    if (generation == s.generation && s.playing > 0 && --s.playing == 0 && s.blocker) {
        if (auto* parent = s.blocker->parent())
            parent->removeChild(s.blocker.get());
    }
    // The lock keeps the clip alive while its parent lets go of it.
    const auto held = weakClip.lock();
    if (auto* clip = held ? dynamic_cast<rt::MovieClip*>(held.get()) : nullptr) {
        clip->stop();
        if (auto* parent = clip->parent())
            parent->removeChild(clip);
    }
}

} // namespace

EffectManager& EffectManager::listener() {
    // Never destroyed: the bus holds it by its address.
    static auto* instance = new EffectManager();
    return *instance;
}

void EffectManager::__effect(BusEvent& event) {
    playEffectHandler(event);
}

rt::Sprite* EffectManager::blocker() {
    return state().blocker.get();
}

void EffectManager::init(rt::DisplayObjectContainer& target) {
    auto& s = state();
    s.container = target.weak_from_this();
    s.playing = 0;
    // Marks the effects still running as old, so that their ends cannot lower the new count.
    ++s.generation;
    if (s.blocker && s.blocker->parent())
        s.blocker->parent()->removeChild(s.blocker.get());

    // The listener is one fixed object, and the bus holds the same object and method once per
    // name, so repeated calls do not play an effect twice.
    API::eventListener.add(GameType::EFFECT, &listener(), &EffectManager::__effect);

    const rt::Stage* stage = target.stage();
    // A target not yet on a stage takes the size of the current runtime's stage, or the design
    // size when there is no runtime.
    if (!stage && rt::Runtime::current())
        stage = &rt::Runtime::current()->stage();
    const double width = stage ? stage->stageWidth() : rt::Stage::kDesignWidth;
    const double height = stage ? stage->stageHeight() : rt::Stage::kDesignHeight;
    s.blocker = std::make_shared<rt::Sprite>();
    s.blocker->graphics().beginFill(0x000000, 0);
    s.blocker->graphics().drawRect(0, 0, width, height);
    s.blocker->graphics().endFill();
}

void EffectManager::playEffectHandler(BusEvent& event) {
    auto& s = state();
    auto* runtime = rt::Runtime::current();
    rt::DisplayObjectContainer* target = container();
    const std::string name = event.data.toText();
    if (!runtime || !target || !s.blocker || !runtime->library().has(name))
        return;

    const std::shared_ptr<rt::DisplayObject> object = runtime->library().create(name);
    rt::MovieClip* clip = object ? object->asMovieClip() : nullptr;
    if (!clip) {
        rt::Log::write("[EffectManager] \"" + name + "\" is not a clip; no effect is played");
        return;
    }
    target->addChild(object);
    if (event.helpData) {
        clip->setPosition(event.helpData->x, event.helpData->y);
    } else {
        const rt::Stage& stage = runtime->stage();
        // Cut to whole numbers: a width of 1025 gives x 512.
        clip->setPosition(std::trunc(stage.stageWidth() / 2), std::trunc(stage.stageHeight() / 2));
    }
    clip->gotoAndPlay(1);
    ++s.playing;
    // The index counts from zero, so a clip of 20 frames ends at 19. The clip is captured weakly,
    // because its own action must not keep it alive.
    clip->addFrameAction(
        clip->totalFrames() - 1,
        [weakClip = clip->weak_from_this(), generation = s.generation] { finish(weakClip, generation); });
    // Added after the clip, so that it lies above the newest effect.
    target->addChild(s.blocker);

    // Reached only when the clip was started: an unknown effect name plays no sound either.
    if (!event.dataType.empty() && runtime->library().hasSound(event.dataType))
        MusicController::getInstance().playSound(event.dataType, 1);
}

} // namespace game
