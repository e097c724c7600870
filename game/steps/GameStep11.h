#pragma once

#include "game/webgame/interfaces/IGameStep.h"
#include "game/webgame/utils/EventMap.h"
#include "runtime/core/MovieClip.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class DressControllerPanel;
class ParamEvent;

/// The decoration: the item panel "dressController" fills the car's four slots, and stickers
/// pressed in the panel are placed where they are released left of the panel (x below 900).
/// A placed sticker can be pressed to move it and to choose it for the tool panel "tool"
/// (delete, smaller, bigger, turn). "btnReset" starts the decoration again; "btnShow" goes to
/// the finale, which shows the stickers where they were, shifted with the car.
class GameStep11 : public IGameStep {
public:
    /// Releases at this root x or further right land on the panel and place nothing.
    static constexpr double PLACE_LIMIT_X = 900;
    static constexpr double MIN_SCALE = 0.2;
    static constexpr double MAX_SCALE = 5;
    /// Where the finale shows the car, relative to this screen.
    static constexpr double SHOW_X = 95;
    static constexpr double SHOW_Y = -12;

    /// Resets slots 1, 3 and 4 and remembers slot 2 for the reset.
    GameStep11();

    void play(rt::MovieClip& main) override;
    void dispose() override;

    /// The placed stickers, in order of placing.
    const std::vector<std::shared_ptr<rt::DisplayObject>>& stickers() const { return obInfoArr; }
    /// The index in `stickers()` of the sticker the tool acts on; −1 for none.
    int selected() const { return conterCurID; }

private:
    void __paramHandler(ParamEvent& event);
    void __mouseDown(rt::MouseEvent& event);
    void __mouseUp(rt::MouseEvent& event);
    void __showClick(rt::MouseEvent& event);
    void __resetClick(rt::MouseEvent& event);
    void freshDressPet();
    void toolAction(const std::string& name);
    void showTool(bool visible);
    void placeSticker();

    rt::MovieClip* m_main = nullptr;
    std::weak_ptr<rt::EventDispatcher> m_pet;
    std::weak_ptr<rt::EventDispatcher> m_tool;
    std::weak_ptr<rt::EventDispatcher> m_panel;
    EventMap m_eventMap;

    std::optional<int> iniColor;
    std::vector<std::shared_ptr<rt::DisplayObject>> obInfoArr;
    int conterCurID = -1;
    int curId = -1;
    std::string curName;
    std::weak_ptr<rt::EventDispatcher> m_pressed;
    double perNum = 0.2;
    double jdNum = 5;
    bool m_disposed = false;
};

} // namespace game
