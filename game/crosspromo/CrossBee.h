#pragma once

#include "game/crosspromo/GameInfo.h"

#include <memory>
#include <string>
#include <string_view>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class Sprite;
} // namespace rt

namespace game::crosspromo {

class CrossBeeBanner;
class Frame1;
class MoreGamesApp;
class ServiceCalls;

/// The cross-promotion client, all class-wide (one client per process): the protocol with the
/// service and its gates, the device id, the more-games screen, the banners, and the event
/// source `DISPACHER` through which the game hears of clicks and dismissals.
///
/// The root calls `init` once with the game key, listens on `DISPACHER()` for the three events
/// and opens the screen with `showMoreGamesApp`. A banner is shown inside any clip with `show`
/// and removed with `hide` (the placeable clip `game::Crossbee` does both for itself).
class CrossBee {
public:
    static constexpr const char* MOREAPPS_CLICKED = "moreAppsClicked";
    static constexpr const char* MOREAPPS_DISMISSED = "moreAppsDismissed";
    static constexpr const char* BANNER_CLICKED = "bannerClicked";
    /// Sent when a debug line was put into `testEventText`.
    static constexpr const char* EXTERNAL_LOG = "externalLog";

    /// The list gate reopens this long after a list request; the auth gate this long after an auth.
    static constexpr double LIST_GATE_MS = 1500;
    static constexpr double AUTH_GATE_MS = 6000;

    /// The key and, once `show` has run, the banner's geometry.
    struct Params {
        std::string key;
        std::string type;
        double x = 0, y = 0, width = 0, height = 0;
        double cont_x = 0, cont_y = 0, cont_width = 0, cont_height = 0;
        double thumb_size = 0;
    };

    /// Starts the client: the installed-games registry, the more-games screen from its cache,
    /// the gated auth request, the network-change, package-removal, activation and key
    /// listeners. A second call only takes the banner version and alignment (and resets
    /// `params` to the key).
    static void init(std::string_view key, int bannerVersionA = 1, int bannerAlignA = 0);

    /// Replaces any banner by one in `_this` at (x, y), width × height, with the tiles in the
    /// area (container_x, container_y, container_width, container_height) of it; `type` is
    /// "horizontal" or "vertical"; `thumb_size` 0 lets the strip size its tiles. The campaign
    /// fetched before shows 100 ms later, and the next one is fetched.
    static void show(std::string_view type, double x, double y, double width, double height,
                     rt::DisplayObjectContainer& _this, double container_x, double container_y,
                     double container_width, double container_height, double thumb_size = 0);
    /// Closes the more-games screen and removes the banner; always false.
    static bool hide();

    /// Opens the more-games screen on the stage of `parent` when the list is not empty, and
    /// reports the impression; asks for the list when its gate is open.
    static void showMoreGamesApp(rt::DisplayObject& parent);

    /// A banner tile's picture has arrived: the carousel shows it.
    static void iconLoadedUpdBanner(Frame1& tile);

    /// True while the more-games list is known to be non-empty.
    static inline bool moreGamesEnable = false;
    /// The last debug line.
    static inline std::string testEventText;

    /// The event source of MOREAPPS_CLICKED, MOREAPPS_DISMISSED, BANNER_CLICKED and EXTERNAL_LOG.
    static const std::shared_ptr<rt::Sprite>& DISPACHER();

    // The client's state, read-only.
    static bool inited();
    static const Params& params();
    /// Auth gate: 0 may send, -1 sent and blocked, 1 an answer was taken.
    static int getAuthLoaded();
    /// List gate: 0 may send, -1 sent or blocked, 1 a list has arrived.
    static int moreGameListloaded();
    static const std::string& udid();
    static int master_id();
    static int bannerVersion();
    static int bannerAlign();
    static bool appDeactivatedNow();
    static const std::string& moreGamesAppList();
    /// The more-games screen, or null before `init`.
    static MoreGamesApp* moreGames();

    // For the pieces of the client.
    /// The client's log hook: a line for the debug log.
    static void log(const std::string& line);
    /// A debug line: kept in `testEventText`, announced with EXTERNAL_LOG, and logged.
    static void debug(const std::string& line);
    /// A game on the more-games screen was tapped (through the parental gate when it is on).
    static void moreAppSendClick(const std::shared_ptr<GameInfo>& entry);
    /// The requests under way.
    static ServiceCalls& calls();
    /// The installed-games keys joined by "," (empty before `init`).
    static std::string installedGamesText();
    /// The strip's tile side, once a strip build has worked it out.
    static void setThumbSize(double side);
    /// The banner's state.
    static CrossBeeBanner& banner();

    /// Forgets the whole client, as if the process started anew (tests).
    static void forget();
};

} // namespace game::crosspromo
