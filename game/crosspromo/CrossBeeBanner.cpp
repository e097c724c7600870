/*
 * Keeps one campaign on screen and one in reserve, each with its own list of tiles. Auth answers
 * and campaign requests fill the reserve; a delayed show moves it on screen, builds the strip or
 * the carousel from it and asks for the next campaign. The carousel then runs from its frame tick
 * and its arrows, which all pass through one step routine that picks the game, swaps the tile and
 * reports the impression. The show timer and the campaign reply hold a weak reference to a shared
 * flag and do nothing once the banner is gone.
 */
#include "game/crosspromo/CrossBeeBanner.h"

#include "game/crosspromo/CrossBee.h"
#include "game/crosspromo/construct/Background.h"
#include "game/crosspromo/construct/Frame1.h"
#include "game/crosspromo/localization/LocCROSSBEE.h"
#include "game/crosspromo/localization/LocTextField.h"
#include "game/crosspromo/localization/LocUtf8.h"
#include "game/crosspromo/utils/ParentalGate.h"
#include "game/crosspromo/utils/ServiceCalls.h"
#include "game/crosspromo/utils/ServiceQuery.h"
#include "game/crosspromo/utils/StorePage.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/io/LogText.h"
#include "runtime/text/TextField.h"

#include <algorithm>

namespace game::crosspromo {

namespace {

constexpr const char* kTypeError =
    "CrossBee.construct: You need enter a valid type, it can be 'horizontal' or 'vertical'.";

/// The games of a campaign that count: the first `total` of its list.
std::size_t gamesInUse(const Campaign& campaign) {
    // The clamp comes before the cast, since a negative total would turn into a huge unsigned
    // count. A total of 5 with 3 games gives 3; a total of -1 gives 0.
    return std::min(std::size_t(std::max(campaign.total, 0)), campaign.games.size());
}

/// campaign id + "_" + game id, both as the whole numbers the reports send.
std::string pairOf(const CampaignGame& game) {
    return std::to_string(wholeNumberOf(game.campaign_id)) + "_" +
           std::to_string(wholeNumberOf(game.game_id));
}

void detach(rt::DisplayObject& object) {
    if (auto* parent = object.parent())
        parent->removeChild(&object);
}

rt::MovieClip* childClip(const rt::DisplayObjectContainer* parent, std::string_view name) {
    return parent ? parent->getChildByNameAs<rt::MovieClip>(name) : nullptr;
}

} // namespace

CrossBeeBanner::CrossBeeBanner() = default;

CrossBeeBanner::~CrossBeeBanner() {
    *m_alive = false;
    removeContainer(); // the carousel clip and the tiles may outlive us; their listeners do not
}

rt::ListenerOptions CrossBeeBanner::whileAlive() const {
    rt::ListenerOptions options;
    options.owner = std::weak_ptr<const void>(m_alive);
    return options;
}

void CrossBeeBanner::takeAuthAnswer(const AuthAnswer& answer, int bannerVersion) {
    m_horizontal = Background::create("horizontal", answer.image_h);
    m_vertical = Background::create("vertical", answer.image_v);
    // An answer without a campaign leaves the reserve as it was, though the backdrops are replaced
    // either way.
    if (answer.banners) {
        m_dataNextLoaded = answer.banners;
        prefetch(*answer.banners, bannerVersion);
    }
}

void CrossBeeBanner::prefetch(const Campaign& campaign, int bannerVersion) {
    const double side = bannerVersion == 1 ? CrossBee::params().thumb_size : CAROUSEL_TILE;
    for (std::size_t i = 0; i < gamesInUse(campaign); ++i) {
        const CampaignGame& g = campaign.games[i];
        m_iconsNext.push_back(Frame1::create(g.game_id, g.icon, CrossBee::udid(), g.campaign_id, g.market_url,
                                             CrossBee::master_id(), side));
    }
}

void CrossBeeBanner::show(rt::DisplayObjectContainer& parent) {
    m_parent = std::static_pointer_cast<rt::DisplayObjectContainer>(parent.shared());
    // Capturing `this` alone would not do: the banner can be destroyed during the delay, so the
    // weak copy is tested before a member is touched.
    std::weak_ptr<bool> alive = m_alive;
    rt::setTimeout(
        [this, alive] {
            if (alive.expired())
                return;
            // With nothing usable in reserve the banner on screen stays as it is, and the request
            // below still goes out to fill the reserve for a later show.
            if (m_dataNextLoaded && !m_dataNextLoaded->games.empty() && gamesInUse(*m_dataNextLoaded) > 0) {
                m_dataLoaded = std::move(m_dataNextLoaded);
                // A moved-from optional still counts as holding a value; the reset makes
                // `dataNextLoaded` report an empty reserve.
                m_dataNextLoaded.reset();
                std::swap(m_icons, m_iconsNext);
                m_iconsNext.clear();
                build();
            }
            requestCampaign();
        },
        SHOW_DELAY_MS);
}

void CrossBeeBanner::requestCampaign() {
    const std::string url = ServiceQuery("campaign/view")
                                .add("key", CrossBee::params().key)
                                .add("installed_games", CrossBee::installedGamesText())
                                .url();
    std::weak_ptr<bool> alive = m_alive;
    CrossBee::calls().get(url, "campaign/view", [this, alive](const std::string& text) {
        if (alive.expired())
            return;
        auto campaign = readCampaign(text);
        if (!campaign) {
            CrossBee::log("Error: CrossBee.getCampaign: " + rt::io::printableForLog(text));
            return;
        }
        m_dataNextLoaded = campaign;
        prefetch(*campaign, CrossBee::bannerVersion());
    });
}

void CrossBeeBanner::build() {
    if (CrossBee::bannerVersion() == 1)
        constructV1();
    else
        constructV2();
}

// Takes the campaign on screen away but leaves the reserve, so the next show has something to
// build. The carousel clip is kept for reuse too, and a tick that still arrives ends in `step`,
// which returns without a loaded campaign.
void CrossBeeBanner::hide() {
    m_dataLoaded.reset();
    for (auto& tile : m_icons)
        detach(*tile);
    m_icons.clear();
    if (m_carousel) {
        for (const char* name : {"bee", "fx"}) {
            if (auto* clip = childClip(m_carousel.get(), name))
                clip->stop();
        }
    }
    removeContainer();
}

void CrossBeeBanner::removeContainer() {
    if (!m_container)
        return;
    if (m_tiles)
        m_container->removeChild(m_tiles.get());
    detach(*m_container);
    m_container.reset();
    m_tiles.reset();
}

void CrossBeeBanner::makeContainer(const std::shared_ptr<Background>& backdrop) {
    const auto& p = CrossBee::params();
    m_container = std::make_shared<rt::Sprite>();
    m_container->setPosition(p.x, p.y);
    if (backdrop)
        m_container->addChild(backdrop);
    m_tiles = std::make_shared<rt::Sprite>();
    // The fill has alpha 0: it is not seen, but it gives the sprite the extent of the tile area
    // even while it is empty.
    m_tiles->graphics().beginFill(0xFF0000, 0);
    m_tiles->graphics().drawRect(0, 0, p.cont_width, p.cont_height);
    m_tiles->graphics().endFill();
    m_tiles->setPosition(p.cont_x, p.cont_y);
    m_container->addChild(m_tiles);
}

void CrossBeeBanner::sendStripImpression() {
    std::string pairs;
    if (m_dataLoaded) {
        // The strip shows its games together, so one request reports them all, for example
        // "7_12,7_15" for games 12 and 15 of campaign 7.
        for (std::size_t i = 0; i < gamesInUse(*m_dataLoaded); ++i)
            pairs += (pairs.empty() ? "" : ",") + pairOf(m_dataLoaded->games[i]);
    }
    const std::string url = ServiceQuery("sendData/impression")
                                .add("id_campaigns", pairs)
                                .add("master_id", CrossBee::master_id())
                                .add("device_id", CrossBee::udid())
                                .url();
    CrossBee::calls().get(url, "sendData/impression", [](const std::string& text) {
        CrossBee::log("Impression: " + rt::io::printableForLog(text));
    });
}

void CrossBeeBanner::constructV1() {
    removeContainer();
    sendStripImpression();
    CrossBee::Params p = CrossBee::params();
    const double margin = 5;
    double separation = 0;
    const bool horizontal = p.type == "horizontal";
    if (horizontal || p.type == "vertical") {
        const double along = horizontal ? p.cont_width : p.cont_height;
        const double across = horizontal ? p.cont_height : p.cont_width;
        // Three tiles must fit along the strip and one across it. With a side of 0 in a horizontal
        // area of 305 by 90, the side becomes (305 - 5) / 3 = 100 and is then cut to 90, which
        // leaves 305 - 270 = 35, or 8.75 for each of the four gaps.
        if (p.thumb_size == 0 || 3 * p.thumb_size > along)
            p.thumb_size = (along - margin) / 3;
        if (p.thumb_size > across)
            p.thumb_size = across;
        separation = (along - 3 * p.thumb_size) / 4;
        for (auto& tile : m_icons) {
            if (tile->hasPicture())
                tile->sizeTo(p.thumb_size);
        }
        CrossBee::setThumbSize(p.thumb_size);
    }
    auto parent = m_parent.lock();
    makeContainer(horizontal ? m_horizontal : m_vertical);
    const double step = p.thumb_size + separation;
    if (horizontal || p.type == "vertical") {
        // Centres a row of three: in the same area the step is 98.75 and the offset (305 - 296.25
        // + 8.75) / 2 = 8.75, so tiles start at 8.75, 107.5 and 206.25. The sum assumes three
        // tiles, so fewer leave the end of the row free.
        const double offset = ((horizontal ? p.cont_width : p.cont_height) - 3 * step + separation) / 2;
        for (std::size_t i = 0; i < m_icons.size(); ++i) {
            auto& tile = m_icons[i];
            if (horizontal)
                tile->setPosition(double(i) * step + offset, (p.cont_height - p.thumb_size) / 2);
            else
                tile->setPosition((p.cont_width - p.thumb_size) / 2, double(i) * step + offset);
            tile->sizeTo(p.thumb_size);
            m_tiles->addChild(tile);
        }
        if (parent)
            parent->addChild(m_container);
    } else {
        CrossBee::log(std::string("Error: ") + kTypeError);
    }
    for (auto* backdrop : {m_horizontal.get(), m_vertical.get()}) {
        if (backdrop) {
            backdrop->setWidth(p.width);
            backdrop->setHeight(p.height);
        }
    }
}

void CrossBeeBanner::constructV2() {
    removeContainer();
    makeContainer(nullptr);
    if (auto parent = m_parent.lock())
        parent->addChild(m_container);
    // The clip is made once and reused, so its listeners are added once. A failed attempt leaves
    // it null, and the next build tries again.
    if (!m_carousel)
        makeCarousel();
    if (!m_carousel)
        return;
    placeCarousel();
    m_container->addChild(m_carousel);
    // Each build starts its own round of reports: a game counted in an earlier showing is reported
    // again.
    m_reported.clear();
    m_pause = m_clock = 0;
    m_index = 0;
    step(0);
}

void CrossBeeBanner::makeCarousel() {
    auto* runtime = rt::Runtime::current();
    m_carousel = runtime ? runtime->library().make<rt::MovieClip>("McCrossbeeBanner") : nullptr;
    if (!m_carousel) {
        CrossBee::log("the carousel has no art; the banner stays empty");
        return;
    }
    if (auto* right = m_carousel->getChildByNameAs<rt::Sprite>("btnRight")) {
        right->setButtonMode(true);
        right->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &CrossBeeBanner::__right, whileAlive());
    }
    if (auto* left = m_carousel->getChildByNameAs<rt::Sprite>("btnLeft")) {
        left->setButtonMode(true);
        left->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &CrossBeeBanner::__left, whileAlive());
    }
    m_carousel->addEventListener(rt::Event::ENTER_FRAME, this, &CrossBeeBanner::__carouselTick, whileAlive());
    if (auto* title = m_carousel->getChildByNameAs<rt::TextField>("txtMG")) {
        m_titleText = LocTextField::of(std::static_pointer_cast<rt::TextField>(title->shared()));
        LocCROSSBEE::INS().locText(m_titleText, LocCROSSBEE::IDS_TR_MORE_GAMES, 1, LocRemember::Yes,
                                   LocalizationCrossbee::CASE_UP);
    }
    if (auto* name = m_carousel->getChildByNameAs<rt::TextField>("txt"))
        m_nameText = LocTextField::of(std::static_pointer_cast<rt::TextField>(name->shared()));
}

void CrossBeeBanner::placeCarousel() {
    const auto& p = CrossBee::params();
    const int align = CrossBee::bannerAlign();
    if (p.type == "vertical") {
        // Fits the tile area's width and centres the clip across the banner; the alignment picks
        // top, middle or bottom. A `cont_width` of 145 gives scale 0.5 and a drawn height of 120,
        // so in a banner 300 high the middle is y = 90 and the bottom y = 180.
        const double scale = p.cont_width / CAROUSEL_WIDTH;
        m_carousel->setScale(scale);
        m_carousel->setX(0.5 * p.width);
        if (align == -1)
            m_carousel->setY(0);
        else if (align == 0)
            m_carousel->setY(0.5 * p.height - 0.5 * CAROUSEL_HEIGHT * scale);
        else if (align == 1)
            m_carousel->setY(p.height - CAROUSEL_HEIGHT * scale);
    } else {
        // Any type other than "vertical" is laid out here. A `cont_height` of 120 gives scale
        // 0.575 and a width of 166.75, so left alignment puts x at 83.375, half that width,
        // because x is the clip's middle. An alignment outside -1 to 1 leaves x as it was.
        const double scale = 1.15 * p.cont_height / CAROUSEL_HEIGHT;
        m_carousel->setScale(scale);
        m_carousel->setY(0);
        if (align == -1)
            m_carousel->setX(0.5 * CAROUSEL_WIDTH * scale);
        else if (align == 0)
            m_carousel->setX(0.5 * p.width);
        else if (align == 1)
            m_carousel->setX(p.width - 0.5 * CAROUSEL_WIDTH * scale);
    }
}

void CrossBeeBanner::step(int s, bool animate) {
    if (!m_dataLoaded || !m_carousel)
        return;
    const int count = int(gamesInUse(*m_dataLoaded));
    if (count == 0)
        return;
    if (s == 0 && childClip(m_carousel.get(), "bee")) {
        for (const char* name : {"bee", "fx"}) {
            if (auto* clip = childClip(m_carousel.get(), name))
                clip->gotoAndPlay(1);
        }
    }
    m_index += s;
    // Wraps at both ends: of 3 games, index 2 goes on to 0 and index 0 goes back to 2.
    if (m_index >= count)
        m_index = 0;
    else if (m_index < 0)
        m_index = count - 1;
    const CampaignGame& game = m_dataLoaded->games[std::size_t(m_index)];
    std::shared_ptr<Frame1> shown;
    // Takes the former tile out of the clip while looking for the new one. Counting down makes the
    // first match win when two tiles carry the same ids; with no match the name and the report
    // still go ahead without a picture.
    for (std::size_t i = std::min<std::size_t>(3, m_icons.size()); i-- > 0;) {
        auto& tile = m_icons[i];
        detach(*tile);
        if (tile->campaign_id() == game.campaign_id && tile->game_id() == game.game_id)
            shown = tile;
    }
    if (m_nameText)
        LocCROSSBEE::INS().writeInArea(m_nameText, locutf8::toUpper(game.name), 1, 15);
    const std::string pair = pairOf(game);
    // A pair is reported once per build, so wrapping around or a redraw after a picture arrives
    // sends nothing more.
    if (std::find(m_reported.begin(), m_reported.end(), pair) == m_reported.end()) {
        const std::string url = ServiceQuery("sendData/impression")
                                    .add("id_campaign", wholeNumberOf(game.campaign_id))
                                    .add("master_id", CrossBee::master_id())
                                    .add("device_id", CrossBee::udid())
                                    .add("game_id", wholeNumberOf(game.game_id))
                                    .url();
        CrossBee::calls().get(url, "sendData/impression");
        m_reported.push_back(pair);
    }
    auto* holder = childClip(m_carousel.get(), "icoCont");
    auto* overlay = holder ? childClip(holder, "osv") : nullptr;
    if (shown && holder) {
        // Below the overlay, which so stays in front: moving a timeline child by code would
        // make its timeline place a second one.
        holder->addChildAt(shown, overlay ? holder->getChildIndex(overlay) : holder->numChildren());
        shown->setPosition(0, 0);
        shown->sizeTo(CAROUSEL_TILE);
    }
    // A redraw for a late picture passes false, which keeps the overlay's animation from starting
    // over.
    if (animate && overlay)
        overlay->gotoAndPlay(1);
}

void CrossBeeBanner::iconLoaded() {
    if (m_carousel && m_carousel->visible() && m_carousel->parent())
        step(0, false);
}

void CrossBeeBanner::__carouselTick(rt::Event&) {
    if (CrossBee::appDeactivatedNow() || !m_carousel->visible() || !m_carousel->parent() ||
        !m_carousel->stage())
        return;
    // Time is counted in seconds from the frame rate, about 0.033 at 30 frames a second; the small
    // addend avoids a division by zero.
    const double dt = 1 / (m_carousel->stage()->frameRate() + 0.001);
    // The clock stands still during the hold and then goes on from its old value: an arrow pressed
    // at 3 s brings the next automatic step after 5 + 2 = 7 s.
    if (m_pause > 0) {
        m_pause -= dt;
        return;
    }
    m_clock += dt;
    if (m_clock >= CAROUSEL_CLOCK) {
        m_clock = 0;
        step(1);
    }
}

void CrossBeeBanner::__left(rt::MouseEvent&) {
    step(-1);
    m_pause = CAROUSEL_PAUSE;
}

void CrossBeeBanner::__right(rt::MouseEvent&) {
    step(1);
    m_pause = CAROUSEL_PAUSE;
}

void CrossBeeBanner::tileTapped(Frame1& tile, const std::string& deviceId, int masterId) {
    // The values are copied because the action may run later, when the tile could already be
    // replaced or destroyed.
    const std::string gameId = tile.game_id();
    const int creative = wholeNumberOf(tile.campaign_id());
    const std::string store = tile.market_url();
    ParentalGate::askThen(tile.stage(), [gameId, creative, store, deviceId, masterId] {
        // Listeners hear of the click and the report is handed over before the store page opens,
        // which may take the player out of the game.
        rt::Event clicked(CrossBee::BANNER_CLICKED);
        CrossBee::DISPACHER()->dispatchEvent(clicked);
        CrossBee::calls().postForm(ServiceQuery("sendData/click").url(),
                                   {{"id_game", gameId},
                                    {"device_id", deviceId},
                                    {"creative_id", std::to_string(creative)},
                                    {"master_id", std::to_string(masterId)}},
                                   "sendData/click");
        openStorePage(store);
    });
}

} // namespace game::crosspromo
