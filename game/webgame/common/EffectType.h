#pragma once

namespace game {

/// The names of the effects the effect player plays (clip symbols in the library), sent as the
/// data of the bus event EFFECT.
class EffectType {
public:
    /// The gold award of the foam, rinse and dry steps.
    static constexpr const char* ADD_GOLD = "goldEffect";
    static constexpr const char* UNLOCK = "UnLock";
};

} // namespace game
