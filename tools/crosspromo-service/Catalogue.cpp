/*
 * Holds the games and the banner campaigns, and edits them by game id. Campaigns refer to games by
 * position in `m_games`, so every removal has to go through `remove`, which repairs those
 * positions. The lookups return pointers into the vector, which a later removal can make invalid.
 */
#include "tools/crosspromo-service/Catalogue.h"

#include <algorithm>

namespace tools::crosspromo {

Catalogue Catalogue::standard() {
    Catalogue c;
    // Keys, ids and dates are made up; a picture of each slug is in art/.
    c.m_games = {
        {"0b8d2e4f6a1c3e5b7d9f1a3c5e7b9d21", 101, 11, "bubble_bakery", "Bubble Bakery", "20240105093000", 1,
         5},
        {"1c9e3f5a7b2d4f6a8c0e2b4d6f8a0c32", 102, 11, "dino_dentist", "Dino Dentist", "20240212110000", 0, 4},
        {"2d0f4a6b8c3e5a7b9d1f3c5e7a9b1d43", 103, 11, "puddle_jumper", "Puddle Jumper", "20231130080000", 0,
         3},
        {"3e1a5b7c9d4f6b8c0e2a4d6f8b0c2e54", 104, 12, "rocket_picnic", "Rocket Picnic", "20240301120000", 1,
         5},
        {"4f2b6c8d0e5a7c9d1f3b5e7a9c1d3f65", 105, 12, "teddy_tailor", "Teddy Tailor", "20230918150000", 0, 2},
        {"5a3c7d9e1f6b8d0e2a4c6f8b0d2e4a76", 106, 12, "garden_gnomes", "Garden Gnomes", "20240110100000", 0,
         3},
        {"6b4d8e0f2a7c9e1f3b5d7a9c1e3f5b87", 107, 13, "fishy_friends", "Fishy Friends", "20240220090000", 0,
         4},
        {"7c5e9f1a3b8d0f2a4c6e8b0d2f4a6c98", 108, 13, "star_painter", "Star Painter", "20231201140000", 1, 1},
        {"8d6f0a2b4c9e1a3b5d7f9c1e3a5b7da9", 109, 13, "kite_day", "Kite Day", "20240115160000", 0, 2},
        {"9e7a1b3c5d0f2b4c6e8a0d2f4b6c8eba", 110, 14, "snowball_pals", "Snowball Pals", "20231222100000", 0,
         3},
        {"af8b2c4d6e1a3c5d7f9b1e3a5c7d9fcb", 111, 14, "moon_music", "Moon Music", "20240125200000", 0, 1},
        {"b09c3d5e7f2b4d6e8a0c2f4b6d8e0adc", 112, 14, "tiny_fire_crew", "Tiny Fire Crew", "20240228070000", 1,
         4},
    };
    // These are positions in the list above, not ids: {9, 10, 11} are the games 110, 111 and 112.
    // Reordering the list changes what the campaigns show.
    c.m_campaigns = {{0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {9, 10, 11}};
    return c;
}

const NetworkGame* Catalogue::find(std::string_view key) const {
    const auto it =
        std::find_if(m_games.begin(), m_games.end(), [&](const NetworkGame& g) { return g.key == key; });
    return it == m_games.end() ? nullptr : &*it;
}

const NetworkGame* Catalogue::findSlug(std::string_view slug) const {
    const auto it =
        std::find_if(m_games.begin(), m_games.end(), [&](const NetworkGame& g) { return g.slug == slug; });
    return it == m_games.end() ? nullptr : &*it;
}

NetworkGame* Catalogue::findId(int gameId) {
    const auto it =
        std::find_if(m_games.begin(), m_games.end(), [&](const NetworkGame& g) { return g.id == gameId; });
    return it == m_games.end() ? nullptr : &*it;
}

bool Catalogue::setIconDate(int gameId, std::string date) {
    NetworkGame* game = findId(gameId);
    if (game)
        game->iconDate = std::move(date);
    return game != nullptr;
}

bool Catalogue::setFeatured(int gameId, int featured) {
    NetworkGame* game = findId(gameId);
    if (game)
        game->featured = featured;
    return game != nullptr;
}

bool Catalogue::setTitle(int gameId, std::string title) {
    NetworkGame* game = findId(gameId);
    if (game)
        game->title = std::move(title);
    return game != nullptr;
}

// Removes from the back, so the positions of the games that stay do not move. With a count of 4
// the campaigns become {0, 3}, {1} and {2}, and the fourth is dropped. A count at or above the
// size does nothing.
void Catalogue::truncate(std::size_t count) {
    while (m_games.size() > count)
        remove(m_games.back().id);
}

bool Catalogue::remove(int gameId) {
    const auto it =
        std::find_if(m_games.begin(), m_games.end(), [&](const NetworkGame& g) { return g.id == gameId; });
    if (it == m_games.end())
        return false;
    // Worked out before the erase, which makes `it` invalid.
    const int index = int(it - m_games.begin());
    m_games.erase(it);
    // Drops the removed position and moves later ones down by one. Removing position 3 turns {0,
    // 3, 6} into {0, 5} and {1, 4, 7} into {1, 3, 6}.
    for (auto& campaign : m_campaigns) {
        std::erase(campaign, index);
        for (int& g : campaign)
            g -= g > index ? 1 : 0;
    }
    // Campaigns left without games go, so a campaign is never empty after a removal. Those behind
    // it move up, which also changes their ids, as an id is the index + 1.
    std::erase_if(m_campaigns, [](const std::vector<int>& campaign) { return campaign.empty(); });
    return true;
}

} // namespace tools::crosspromo
