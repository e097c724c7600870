#pragma once

#include "game/crosspromo/GameInfo.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::crosspromo {

// The service's answers and the cache's entry records come from outside the game: each reader
// takes the text as it came and gives a plain result, or none when the text is not what the
// protocol says. Nothing here throws, whatever the text holds.

/// Texts longer than this are not read (the service's answers are a few kilobytes).
inline constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;
/// Deeper nesting of arrays and objects than this is refused before parsing.
inline constexpr int kMaxJsonNesting = 32;
/// A more-apps list is read up to this many games, a campaign up to this many.
inline constexpr std::size_t kMaxListGames = 500;
inline constexpr std::size_t kMaxCampaignGames = 50;

/// One game of a banner campaign. Ids are kept as the text the service sent.
struct CampaignGame {
    std::string game_id;
    std::string campaign_id;
    std::string icon;       ///< picture file name below the picture base URL
    std::string market_url; ///< store page
    std::string name;
};

/// A banner campaign: `total` bounds how many of `games` are used.
struct Campaign {
    int total = 0;
    std::vector<CampaignGame> games;
};

/// A more-apps list: `total` bounds how many of `games` are used.
struct MoreAppsList {
    int total = 0;
    std::vector<GameInfo> games;
};

/// The answer of the auth route.
struct AuthAnswer {
    bool success = false;
    int master_id = 0;
    std::optional<Campaign> banners;
    /// Present whenever the answer had a `moreapps` object (without a `games` list it is empty).
    std::optional<MoreAppsList> moreapps;
    int banner_version = 0; ///< 0: not given
    int banner_align = 0;
    std::string image_h;
    std::string image_v;
};

/// The whole number an id text stands for, as the requests send it: "12" and "12.9" give 12, an
/// optional sign and surrounding spaces are allowed, anything else gives 0.
int wholeNumberOf(std::string_view text);

/// The auth answer; none when the text is not a JSON object.
std::optional<AuthAnswer> readAuthAnswer(std::string_view text);
/// A campaign; none unless the text is a JSON object with a `games` list.
std::optional<Campaign> readCampaign(std::string_view text);
/// A more-apps list; none unless the text is a JSON object with a `games` list.
std::optional<MoreAppsList> readMoreAppsList(std::string_view text);

/// The entry of an "info.jsn" record; none unless it is a JSON object. `icon_loaded` counts
/// only when it is exactly true; the retry counters are not read.
std::optional<GameInfo> readGameInfoRecord(std::string_view text);
/// The record of an entry: every field but the picture, with `icon_loaded` and the counters.
std::string writeGameInfoRecord(const GameInfo& entry);

} // namespace game::crosspromo
