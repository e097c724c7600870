#pragma once

#include "tools/crosspromo-service/NetworkGame.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tools::crosspromo {

/// The made-up games of the network that the development service promotes, and its banner
/// campaigns (three games each).
class Catalogue {
public:
    /// The dozen games the service starts with, and four campaigns of three of them.
    static Catalogue standard();

    const std::vector<NetworkGame>& games() const { return m_games; }
    /// The games of each banner campaign, by index into `games`; a campaign's id is its index + 1.
    const std::vector<std::vector<int>>& campaigns() const { return m_campaigns; }

    /// The game with this key, or none.
    const NetworkGame* find(std::string_view key) const;
    /// The game with this slug, or none.
    const NetworkGame* findSlug(std::string_view slug) const;

    /// Changes the picture date of the game with this id (a newer picture); false when there is none.
    bool setIconDate(int gameId, std::string date);
    /// Changes whether the game with this id is new; false when there is none.
    bool setFeatured(int gameId, int featured);
    /// Keeps only the first `count` games (campaigns keep the games that are left).
    void truncate(std::size_t count);
    /// Leaves the game with this id out of the network; false when there is none.
    bool remove(int gameId);
    /// Gives the game with this id another title; false when there is none.
    bool setTitle(int gameId, std::string title);

private:
    NetworkGame* findId(int gameId);

    std::vector<NetworkGame> m_games;
    std::vector<std::vector<int>> m_campaigns;
};

} // namespace tools::crosspromo
