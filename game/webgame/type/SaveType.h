#pragma once

namespace game {

/// Keys of the local save store.
class SaveType {
public:
    /// The player's total gold over all games, as a number; absent until the first award.
    static constexpr const char* SCROE = "SCROE";
};

} // namespace game
