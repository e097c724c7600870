#pragma once

namespace game {

/// The names of the bus events.
class GameType {
public:
    /// Leave the running step: no data → the next one; "add"/"remove" n → n on or back; "stay" n → step n.
    static constexpr const char* NEXT_GAME = "game.nextGame";
    /// Open the more-games screen above the running step.
    static constexpr const char* MORE_GAME = "game.moreGame";
    /// Jump to the step whose index is the data.
    static constexpr const char* SKIP = "game.skip";
    /// Play the effect named by the data.
    static constexpr const char* EFFECT = "game.effect";
};

} // namespace game
