/*
 * Runs the car choice: each car button found stores its number in DataVo::petNo and turns the
 * preview to that frame, and the next button sends NEXT_GAME. play() looks up the controls by name
 * and logs those that are absent, leaving the others working. dispose() takes off the listeners
 * and ends the button effects, and a second call does nothing.
 */
#include "game/steps/GameStep1.h"

#include "game/webgame/DataVo.h"
#include "game/webgame/common/API.h"
#include "game/webgame/common/GameType.h"
#include "game/webgame/utils/WholeNumber.h"
#include "runtime/core/Log.h"

namespace game {

void GameStep1::play(rt::MovieClip& main) {
    if (auto* preview = main.getChildByNameAs<rt::MovieClip>("stepMC")) {
        preview->gotoAndStop(1);
        m_preview = preview->shared();
    } else {
        rt::Log::write("[GameStep1] the car choice has no \"stepMC\"");
    }
    for (int n = 1; n <= 10; ++n) {
        auto* car = main.getChildByNameAs<rt::Sprite>("p" + std::to_string(n));
        if (!car) {
            rt::Log::write("[GameStep1] the car choice has no \"p" + std::to_string(n) + "\"");
            continue;
        }
        car->setButtonMode(true);
        car->setMouseChildren(false);
        auto elastic = std::make_unique<ElasticBtnHelps>();
        elastic->setData(car);
        // The effect must outlive this loop, and dispose() needs it again, so the step owns it.
        m_elastic.push_back(std::move(elastic));
        m_eventMap.addListener(*car, rt::MouseEvent::CLICK, this, &GameStep1::__carClick);
    }
    if (auto* next = main.getChildByNameAs<rt::Sprite>("btnNext")) {
        next->setButtonMode(true);
        next->setMouseChildren(false);
        m_eventMap.addListener(*next, rt::MouseEvent::CLICK, this, &GameStep1::__nextClick);
    } else {
        rt::Log::write("[GameStep1] the car choice has no \"btnNext\"");
    }
    // The choice starts at car 1, the same as the preview's first frame, so pressing next at once
    // still gives a valid car.
    DataVo::petNo = 1;
}

void GameStep1::__carClick(rt::MouseEvent& event) {
    // The handler needs the button that carries the listener, because the number is read from that
    // button's name.
    const rt::DisplayObject* car = event.currentTargetObject();
    if (!car || car->name().size() < 2)
        return;
    // The text after the first letter is the number: "p10" gives "10" and so 10. Values outside 1
    // to 10 leave the choice as it was.
    const int n = WholeNumber::toInt(WholeNumber::fromText(car->name().substr(1)));
    if (n < 1 || n > 10)
        return;
    DataVo::petNo = n;
    if (auto preview = std::static_pointer_cast<rt::MovieClip>(m_preview.lock()))
        preview->gotoAndStop(DataVo::petNo);
}

void GameStep1::__nextClick(rt::MouseEvent&) {
    API::eventListener.send(GameType::NEXT_GAME);
}

void GameStep1::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    m_eventMap.removeAllListener();
    for (auto& elastic : m_elastic)
        elastic->dispose();
    m_elastic.clear();
}

} // namespace game
