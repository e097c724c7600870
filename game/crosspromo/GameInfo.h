#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rt {
class BitmapData;
}

namespace game::crosspromo {

/// One game of the more-apps list: what the service says of it, whether its picture is on
/// disk, the picture itself once read, and the state of its download attempts.
struct GameInfo {
    std::string key; ///< that game's own game key, compared with the installed list
    int campaign_id = 0;
    int id_game = 0;
    std::string title;
    std::string icon_url;
    std::string icon_last_update; ///< digits; a newer one asks for the picture again
    std::string market_url;
    int featured = 0; ///< non-zero: the "new" badge shows
    int priority = 0; ///< kept, not used
    bool icon_loaded = false;
    std::shared_ptr<rt::BitmapData> icon_bmp;
    int icon_load_try = 0;
    int icon_load_timer = 0;

    /// campaign_id + "_" + id_game: how the list and the cache know the entry.
    std::string listKey() const { return std::to_string(campaign_id) + "_" + std::to_string(id_game); }
};

/// Whether the picture date `newer` is newer than `older`: compared digit by digit over the
/// length of `newer` (anything else, and a missing character, counts as 0), the first
/// difference decides; no difference is not newer.
bool isNewerPictureDate(std::string_view newer, std::string_view older);

} // namespace game::crosspromo
