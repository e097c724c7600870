#pragma once

#include "game/webgame/gameHelp/ButtonGroup.h"
#include "runtime/core/MovieClip.h"

#include <array>

namespace game {

/// The tool panel of the decoration screen ("tool"): the buttons that act on the selected
/// sticker. Its buttons are pressed as clips of their own (their pictures take no pointer)
/// and grow under the finger; what a press does is the decoration step's business.
class Too0ls : public rt::MovieClip {
public:
    /// Delete, smaller, bigger, turn.
    static constexpr std::array<const char*, 4> BUTTONS = {"s_mc", "x_mc", "d_mc", "z_mc"};

protected:
    void onConstructed() override;

private:
    ButtonGroup m_buttons;
};

} // namespace game
