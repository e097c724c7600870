#pragma once

#include "game/crosspromo/utils/CrossBeeJson.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class DisplayObjectContainer;
class Event;
class MouseEvent;
class MovieClip;
class Sprite;
} // namespace rt

namespace game::crosspromo {

class Background;
class Frame1;
class LocTextField;

/// The banner of other games that `CrossBee::show` puts into a clip: a strip of three tiles on
/// a backdrop (banner version 1) or the carousel `McCrossbeeBanner` that shows one game at a
/// time with arrows and an automatic advance (any other version). A banner never waits for the
/// network: it shows the campaign fetched before and fetches the next one.
class CrossBeeBanner {
public:
    /// The carousel's design size; its origin is the middle of its top edge.
    static constexpr double CAROUSEL_WIDTH = 290;
    static constexpr double CAROUSEL_HEIGHT = 240;
    /// Seconds between automatic steps, and the hold after an arrow press.
    static constexpr double CAROUSEL_CLOCK = 5;
    static constexpr double CAROUSEL_PAUSE = 5;
    static constexpr double CAROUSEL_TILE = 140;
    static constexpr double SHOW_DELAY_MS = 100;

    CrossBeeBanner();
    ~CrossBeeBanner();

    /// A successful auth answer: the two backdrops, and its campaign as the prefetched one,
    /// whose tiles are made under `bannerVersion` (the version before that answer).
    void takeAuthAnswer(const AuthAnswer& answer, int bannerVersion);
    /// Builds the banner in `parent` 100 ms from now, from the geometry in `CrossBee::params()`.
    void show(rt::DisplayObjectContainer& parent);
    /// Removes the banner (the more-games screen is the facade's business).
    void hide();
    /// A tile's picture has arrived: the carousel draws the game again.
    void iconLoaded();

    /// A tile was tapped: BANNER_CLICKED, the click report and the store page, through the
    /// parental gate when it is on.
    static void tileTapped(Frame1& tile, const std::string& deviceId, int masterId);

    // What the banner holds, for the tests.
    const std::optional<Campaign>& dataLoaded() const { return m_dataLoaded; }
    const std::optional<Campaign>& dataNextLoaded() const { return m_dataNextLoaded; }
    const std::vector<std::shared_ptr<Frame1>>& icons() const { return m_icons; }
    const std::vector<std::shared_ptr<Frame1>>& iconsNext() const { return m_iconsNext; }
    rt::Sprite* bannerContainer() const { return m_container.get(); }
    rt::Sprite* tileContainer() const { return m_tiles.get(); }
    rt::MovieClip* carousel() const { return m_carousel.get(); }
    int carouselIndex() const { return m_index; }
    double carouselClock() const { return m_clock; }
    double carouselPause() const { return m_pause; }
    const std::vector<std::string>& reportedImpressions() const { return m_reported; }

private:
    void prefetch(const Campaign& campaign, int bannerVersion);
    void requestCampaign();
    void build();
    void removeContainer();
    /// The banner container at (x, y) with `backdrop` (if any) and the tile container on it.
    void makeContainer(const std::shared_ptr<Background>& backdrop);
    void constructV1();
    void constructV2();
    void makeCarousel();
    void placeCarousel();
    void step(int s, bool animate = true);
    void sendStripImpression();
    /// Listener options that end with this banner.
    rt::ListenerOptions whileAlive() const;

    void __carouselTick(rt::Event& event);
    void __left(rt::MouseEvent& event);
    void __right(rt::MouseEvent& event);

    std::optional<Campaign> m_dataLoaded;
    std::optional<Campaign> m_dataNextLoaded;
    std::vector<std::shared_ptr<Frame1>> m_icons;
    std::vector<std::shared_ptr<Frame1>> m_iconsNext;
    std::vector<std::string> m_reported; ///< bannerAlreadySendedImpressions
    int m_index = 0;
    double m_clock = 0;
    double m_pause = 0;
    std::weak_ptr<rt::DisplayObjectContainer> m_parent;
    std::shared_ptr<rt::Sprite> m_container;
    std::shared_ptr<rt::Sprite> m_tiles;
    std::shared_ptr<rt::MovieClip> m_carousel;
    std::shared_ptr<LocTextField> m_titleText; ///< the carousel's "txtMG"
    std::shared_ptr<LocTextField> m_nameText;  ///< the carousel's "txt"
    std::shared_ptr<Background> m_horizontal;
    std::shared_ptr<Background> m_vertical;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); ///< delays check it before they run
};

} // namespace game::crosspromo
