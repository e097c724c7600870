#pragma once

#include "game/webgame/interfaces/IGameStep.h"

#include <array>
#include <memory>

namespace game {

/// The finale: the finished car on the show stage, with replay, a saved picture and more games.
class GameStep12 : public IGameStep {
public:
    /// The controls hidden while the picture is taken, in this order.
    static constexpr std::array<const char*, 4> HIDE_LIST = {"btnReplay", "btnPrint", "btnMoreGame",
                                                             "logobtn"};
    static constexpr const char* PICTURE_NAME = "traceImg.jpg";

    void play(rt::MovieClip& main) override;
    void dispose() override;

private:
    void __replayClick(rt::MouseEvent& event);
    void __printClick(rt::MouseEvent& event);
    void __moreGameClick(rt::MouseEvent& event);
    static void setStickersTakePointer(bool take);

    rt::MovieClip* m_main = nullptr;
    std::weak_ptr<rt::DisplayObject> m_btnReplay;
    std::weak_ptr<rt::DisplayObject> m_btnPrint;
    std::weak_ptr<rt::DisplayObject> m_btnMoreGame;
    bool m_disposed = false;
};

} // namespace game
