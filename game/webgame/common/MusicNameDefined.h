#pragma once

namespace game {

/// The names of the sounds the game asks the sound controller for (asset names in the library).
/// "shower", "sponge", "towel" and "bgAudio" are used without a constant.
class MusicNameDefined {
public:
    /// The reveal of a step's next button.
    static constexpr const char* BTN_show = "pop";
    /// A click on a step's next button.
    static constexpr const char* btn_hide = "pop";
    /// Title, finale and decoration buttons.
    static constexpr const char* btn_click = "pop";
    /// Saving the finale picture.
    static constexpr const char* music_print = "camera";
    /// Junk clean-up.
    static constexpr const char* BROOM = "broom";
    static constexpr const char* HORSE_SHOE = "horseShoe";
    static constexpr const char* GLASS = "glass";
    static constexpr const char* PET_SOUND = "petSound";
    /// The driving mini-game while a run is on.
    static constexpr const char* PET_RUN = "petRun";
    static constexpr const char* PET_INI = "petIni";
    static constexpr const char* LOVE = "loveSound";
    static constexpr const char* FLYER = "flyerSound";
    /// Every gold award.
    static constexpr const char* ADD_GOLD = "addGoldSound";
};

} // namespace game
