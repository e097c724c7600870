/*
 * Runs the colour choice: the car is shown in the chosen model, and a click on a swatch stores its
 * number in DataVo::carColorIndex and repaints the body at once. The colour lives in DataVo and
 * not in this step, so the screen opens with whatever colour is stored there. The buttons and
 * their listeners go through m_buttons, which dispose() releases.
 */
#include "game/steps/GameStep10.h"

#include "game/webgame/DataVo.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/commonLink/DecoratedCarClip.h"
#include "game/webgame/utils/WholeNumber.h"
#include "runtime/core/Log.h"

namespace game {

namespace {

// Accepts a null clip, so callers can pass on a failed lookup and test just the final result.
rt::MovieClip* childClip(rt::MovieClip* clip, const char* name) {
    return clip ? clip->getChildByNameAs<rt::MovieClip>(name) : nullptr;
}

} // namespace

void GameStep10::play(rt::MovieClip& main) {
    auto* pet = main.getChildByNameAs<rt::MovieClip>("pet");
    if (pet) {
        m_pet = pet->weak_from_this();
        // The pet turns to its model first, so the body and pattern below are looked up on that
        // model's frame.
        pet->gotoAndStop(DataVo::petNo); // the model's own colour and roof item
        if (auto* body = childClip(pet, "car"))
            body->gotoAndStop(DataVo::carColorIndex);
        if (auto* pattern = childClip(pet, "item1"))
            pattern->gotoAndStop(DecoratedCarClip::ITEM1_START);
    } else {
        rt::Log::write("[GameStep10] the colour screen has no \"pet\"");
    }
    for (int n = 1; n <= SWATCHES; ++n) {
        // A null result from add() skips the listener, so the remaining swatches still work.
        if (auto* swatch = m_buttons.add(main.getChildByName("p" + std::to_string(n))))
            m_buttons.listeners().addListener(*swatch, rt::MouseEvent::CLICK, this,
                                              &GameStep10::__swatchClick);
    }
    if (auto* next = m_buttons.add(main.getChildByName("btnNext"), ButtonGroup::Hover::Still))
        m_buttons.listeners().addListener(*next, rt::MouseEvent::CLICK, this, &GameStep10::__nextClick);
}

void GameStep10::__swatchClick(rt::MouseEvent& event) {
    const rt::DisplayObject* swatch = event.currentTargetObject();
    if (!swatch || swatch->name().size() < 2)
        return;
    // The swatch name carries the body's frame number: "p7" stores 7 and turns the body to frame
    // 7.
    DataVo::carColorIndex = WholeNumber::toInt(WholeNumber::fromText(swatch->name().substr(1)));
    // The colour is already stored by now, so the choice counts even if the car is gone.
    auto* pet = dynamic_cast<rt::MovieClip*>(m_pet.lock().get());
    if (auto* body = childClip(pet, "car"))
        body->gotoAndStop(DataVo::carColorIndex);
}

void GameStep10::__nextClick(rt::MouseEvent&) {
    API::eventListener.send(GameType::NEXT_GAME);
}

void GameStep10::dispose() {
    m_buttons.dispose();
}

} // namespace game
