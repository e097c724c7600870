#pragma once

#include <string>

namespace tools::crosspromo {

/// One game of the publisher network, as the development service knows it.
struct NetworkGame {
    std::string key;      ///< the game's key: 32 lower-case hexadecimal digits
    int id = 0;           ///< the game's id at the service
    int campaignId = 0;   ///< the campaign that promotes it on the more-games screen
    std::string slug;     ///< names its store page and its picture
    std::string title;    ///< its title
    std::string iconDate; ///< `icon_last_update`: digits, newest greatest
    int featured = 0;     ///< non-zero: shown as new
    int priority = 0;

    /// The picture's file name below the picture base URL.
    std::string iconFile() const { return slug + ".png"; }
};

} // namespace tools::crosspromo
