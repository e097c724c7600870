/*
 * Runs the client of the cross-promotion service: it asks for authorisation, keeps the answer,
 * shows the banner and the more-games screen, and reports clicks and removed packages. Requests,
 * banner and screen share one State reached through S(), which init fills with the key and the
 * objects they need. Two flags with their timers limit how often the service is asked: a request
 * moves its flag from 0 to -1, an answer moves it to 1, and the timer can set it back to 0.
 * Answers arrive in callbacks, which fetch the State afresh.
 */
#include "game/crosspromo/CrossBee.h"

#include "game/crosspromo/CrossBeeBanner.h"
#include "game/crosspromo/MoreGamesApp.h"
#include "game/crosspromo/extension/Crossbee.h"
#include "game/crosspromo/extension/StorageInstalledGames.h"
#include "game/crosspromo/extension/events/PackageManagerEvent.h"
#include "game/crosspromo/localization/LocCROSSBEE.h"
#include "game/crosspromo/utils/Data.h"
#include "game/crosspromo/utils/ParentalGate.h"
#include "game/crosspromo/utils/ServiceCalls.h"
#include "game/crosspromo/utils/ServiceQuery.h"
#include "game/crosspromo/utils/StorePage.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Timer.h"
#include "runtime/io/LogText.h"
#include "runtime/io/Storage.h"
#include "runtime/net/Network.h"
#include "runtime/net/NetworkMonitor.h"

namespace game::crosspromo {

namespace {

/// Everything the client keeps; made by `init`, dropped whole by `forget`.
struct State {
    bool inited = false;
    CrossBee::Params params;
    // 0 lets a request out, -1 means one is under way, 1 means an answer came. The auth timer sets
    // it back to 0 in any case, even after an answer.
    int getAuthLoaded = 0;
    // Uses the same values, but starts closed at -1: no list is asked for until the list timer has
    // run once. An answer leaves it at 1, and the timer does not undo that.
    int moreGameListloaded = -1;
    std::string udid;
    int master_id = 0;
    std::optional<AuthAnswer> banner_id;
    std::string moreGamesAppList;
    int bannerVersion = 1;
    int bannerAlign = 0;
    bool appDeactivatedNow = false;

    // Null until init, like moreGames below; hide and installedGamesText check for that, since
    // they can run earlier.
    std::unique_ptr<StorageInstalledGames> registry;
    std::unique_ptr<MoreGamesApp> moreGames;
    std::shared_ptr<rt::Timer> listGate = std::make_shared<rt::Timer>(CrossBee::LIST_GATE_MS);
    std::shared_ptr<rt::Timer> authGate = std::make_shared<rt::Timer>(CrossBee::AUTH_GATE_MS);
    ServiceCalls calls{[](const std::string& line) {
        CrossBee::log(line);
    }};
    CrossBeeBanner banner;
    /// Owns the client's listeners on the application, the network and the bridge: they go with it.
    std::shared_ptr<int> listeners = std::make_shared<int>(0);
};

// A pointer rather than a plain object, so forget can swap in a new State. References from S()
// must not be kept across that.
std::unique_ptr<State>& state() {
    static std::unique_ptr<State> s = std::make_unique<State>();
    return s;
}

State& S() {
    return *state();
}

rt::ListenerOptions owned(int priority = 0) {
    rt::ListenerOptions options;
    options.priority = priority;
    options.owner = std::weak_ptr<const void>(S().listeners);
    return options;
}

std::string listOf(const MoreAppsList& list) {
    std::string out;
    // The stated total and the real length both set a limit: total 5 with 3 games gives 3 keys,
    // total 2 with 3 games gives 2, and a negative total gives an empty text.
    const std::size_t count = std::min(std::size_t(std::max(list.total, 0)), list.games.size());
    for (std::size_t i = 0; i < count; ++i)
        out += (out.empty() ? "" : ",") + list.games[i].listKey();
    return out;
}

void sendAuth();
void gatedAuth();
void requestMoreApps();

void onAuthAnswer(const std::string& text) {
    State& s = S();
    if (s.getAuthLoaded == 1)
        return; // a late second answer
    // Set before parsing, so an unreadable answer also blocks further ones until the timer reopens
    // the gate.
    s.getAuthLoaded = 1;
    CrossBee::debug(" [++++++++ANSWER  FROM  SERVER]:getAuth: ");
    auto answer = readAuthAnswer(text);
    if (!answer) {
        CrossBee::log("Error: the auth answer is not JSON: " + rt::io::printableForLog(text));
        return;
    }
    // Stored before the success check, so master_id is kept for later reports even when the
    // service refuses the key.
    s.banner_id = answer;
    s.master_id = answer->master_id;
    if (!answer->success) {
        CrossBee::log("Error: Cant't load the CrossBee API. Put a correct game key.");
        return;
    }
    s.banner.takeAuthAnswer(*answer, s.bannerVersion);
    // The auth answer brings the games list along, so requestMoreApps has nothing left to ask for.
    s.moreGameListloaded = 1;
    const MoreAppsList moreapps = answer->moreapps.value_or(MoreAppsList{});
    s.moreGames->newGamesListFromServer(moreapps);
    if (moreapps.total <= 0) {
        CrossBee::moreGamesEnable = false;
        s.moreGames->hide();
    } else {
        CrossBee::moreGamesEnable = true;
        s.moreGamesAppList = listOf(moreapps);
    }
    // Zero stands for not given and keeps the present value. The banner above was still handed the
    // version held before this answer.
    if (answer->banner_version != 0)
        s.bannerVersion = answer->banner_version;
    if (answer->banner_align != 0)
        s.bannerAlign = answer->banner_align;
}

void sendAuth() {
    State& s = S();
    const auto stored = Data::load("UDID");
    const bool install = !stored;
    if (install) {
        const auto bridge = Crossbee::service();
        const auto id = bridge ? bridge->uniqueId() : std::nullopt;
        if (!id || id->empty()) {
            // getAuthLoaded stays at -1 here until its timer fires; after that a network change
            // can start another try.
            CrossBee::log("ERROR:: no device id from the native bridge; the service is not asked");
            return;
        }
        s.udid = *id;
        CrossBee::log("Crossbee DEVICE ID: " + s.udid);
        // Saved before the request goes out: a later call that finds the id sends install as
        // false, whatever became of this request.
        Data::save("UDID", s.udid);
        CrossBee::log("Registered Device");
    } else {
        s.udid = *stored;
    }
    const std::string url = ServiceQuery("getAuth/index")
                                .add("key", s.params.key)
                                .add("install", install)
                                .add("udid", s.udid)
                                .add("instantiate", true)
                                .add("installed_games", CrossBee::installedGamesText())
                                .url();
    s.calls.get(url, "getAuth", onAuthAnswer);
}

void gatedAuth() {
    State& s = S();
    if (s.getAuthLoaded != 0)
        return;
    // Closed before sending, so network events that arrive meanwhile do not send a second request.
    s.getAuthLoaded = -1;
    s.authGate->start();
    sendAuth();
}

void onMoreAppsAnswer(const std::string& text) {
    State& s = S();
    s.moreGameListloaded = 1;
    auto list = readMoreAppsList(text);
    if (!list) {
        CrossBee::log("Error: CrossBee.getMoreApps: " + rt::io::printableForLog(text));
        return;
    }
    s.moreGamesAppList = listOf(*list);
    s.moreGames->newGamesListFromServer(*list);
}

void requestMoreApps() {
    State& s = S();
    if (s.moreGameListloaded != 0)
        return;
    s.moreGameListloaded = -1;
    // Restarted so that the wait is counted from this request; if no answer comes in that time,
    // the timer lets the next call ask again.
    s.listGate->reset();
    s.listGate->start();
    const std::string url = ServiceQuery("campaign/viewMoreapps")
                                .add("key", s.params.key)
                                .add("installed_games", CrossBee::installedGamesText())
                                .url();
    s.calls.get(url, "campaign/viewMoreapps", onMoreAppsAnswer);
}

void onKey(rt::Event& event) {
    auto& key = static_cast<rt::KeyboardEvent&>(event);
    if (key.key() != rt::Key::Back && key.key() != rt::Key::Menu)
        return;
    // Back is kept from its default action even when nothing is open to close; Menu keeps its own.
    // One press closes one layer, as the second call is skipped once the check has closed.
    if (key.key() == rt::Key::Back)
        event.preventDefault();
    // An open grown-up check goes first, then the screen under it.
    if (ParentalGate::close() || (S().moreGames && S().moreGames->hide()))
        event.stopImmediatePropagation();
}

void onPackageRemoved(rt::Event& event) {
    auto& removed = static_cast<PackageManagerEvent&>(event);
    const std::string name = removed.packageName.value_or("");
    CrossBee::debug("PackageRemoveHandler() :: " + removed.type() + " :: " + name);
    S().calls.get(ServiceQuery("sendData/packageRemove").add("package_id", name).url(),
                  "sendData/packageRemove");
}

void listen() {
    State& s = S();
    auto& network = rt::net::Network::shared().monitor();
    if (network.isAvailable()) {
        network.addEventListener(
            rt::Event::NETWORK_CHANGE,
            [](rt::Event&) {
                if (!S().params.key.empty())
                    gatedAuth();
                CrossBee::debug("[NTWORK EVENT]:");
            },
            owned());
    } else {
        CrossBee::log("ERROR:: could not instantiate hndNewWork");
    }
    Crossbee::init();
    if (auto bridge = Crossbee::service())
        bridge->addEventListener(PackageManagerEvent::PACKAGE_REMOVED, onPackageRemoved, owned());
    else
        CrossBee::log(std::string("ERROR::") + Crossbee::ERROR_CREATION);
    s.moreGameListloaded = -1;
    s.listGate->start();
    auto& app = rt::Application::instance();
    app.addEventListener(
        rt::Event::DEACTIVATE, [](rt::Event&) { S().appDeactivatedNow = true; }, owned(100));
    app.addEventListener(
        rt::Event::ACTIVATE, [](rt::Event&) { S().appDeactivatedNow = false; }, owned(100));
    app.addEventListener(rt::KeyboardEvent::KEY_DOWN, onKey, owned(100));
}

} // namespace

void CrossBee::init(std::string_view key, int bannerVersionA, int bannerAlignA) {
    State& s = S();
    s.bannerVersion = bannerVersionA;
    s.bannerAlign = bannerAlignA;
    // Key and settings are replaced even on a second call, which then stops at the check below
    // without building anything anew.
    s.params = Params{};
    s.params.key = std::string(key);
    if (s.inited) {
        log("already initiated");
        return;
    }
    log("init [v1.1]");
    s.inited = true;
    auto& storage = rt::io::Storage::instance();
    LocCROSSBEE::setStores(storage.sharedStores());
    s.registry = std::make_unique<StorageInstalledGames>(key, storage.places(), storage.stores());
    // Must exist before gatedAuth is called, because onAuthAnswer uses it without a null check.
    // The games from the registry feed it, so the registry comes first.
    s.moreGames =
        std::make_unique<MoreGamesApp>(std::string(key), moreAppSendClick, s.registry->istalledGames());
    s.moreGames->onClosed = [] {
        rt::Event dismissed(MOREAPPS_DISMISSED);
        DISPACHER()->dispatchEvent(dismissed);
    };
    s.listGate->addEventListener(rt::TimerEvent::TIMER, [](rt::Event&) {
        State& st = S();
        st.listGate->reset();
        if (st.moreGameListloaded != 1)
            st.moreGameListloaded = 0;
    });
    s.authGate->addEventListener(rt::TimerEvent::TIMER, [](rt::Event&) {
        // Reopens the gate after success too, so a later network change fetches a fresh answer.
        S().authGate->reset();
        S().getAuthLoaded = 0;
    });
    gatedAuth();
    listen();
}

void CrossBee::show(std::string_view type, double x, double y, double width, double height,
                    rt::DisplayObjectContainer& _this, double container_x, double container_y,
                    double container_width, double container_height, double thumb_size) {
    State& s = S();
    // Only one banner is up at a time. Hiding the old one closes the more-games screen as well.
    if (s.banner.bannerContainer())
        hide();
    s.params.type = std::string(type);
    s.params.x = x;
    s.params.y = y;
    s.params.width = width;
    s.params.height = height;
    s.params.cont_x = container_x;
    s.params.cont_y = container_y;
    s.params.cont_width = container_width;
    s.params.cont_height = container_height;
    s.params.thumb_size = thumb_size;
    s.banner.show(_this);
}

bool CrossBee::hide() {
    State& s = S();
    if (s.moreGames)
        s.moreGames->hide();
    s.banner.hide();
    return false;
}

void CrossBee::showMoreGamesApp(rt::DisplayObject& parent) {
    State& s = S();
    if (!s.inited)
        return;
    requestMoreApps();
    if (!moreGamesEnable)
        return;
    s.moreGames->show(parent);
    s.calls.get(ServiceQuery("sendData/moreappsImpression")
                    .add("id_campaigns", s.moreGamesAppList)
                    .add("master_id", s.master_id)
                    .add("device_id", s.udid)
                    .url(),
                "sendData/moreappsImpression");
}

void CrossBee::moreAppSendClick(const std::shared_ptr<GameInfo>& entry) {
    const rt::DisplayObject* skin = S().moreGames ? S().moreGames->view().skin() : nullptr;
    // The entry is captured by value and shares ownership, so it outlives the wait for the check.
    // State is looked up inside, since forget may have replaced it by then.
    ParentalGate::askThen(skin ? skin->stage() : nullptr, [entry] {
        State& s = S();
        rt::Event clicked(MOREAPPS_CLICKED);
        DISPACHER()->dispatchEvent(clicked);
        openStorePage(entry->market_url);
        s.calls.get(ServiceQuery("sendData/moreappsClick")
                        .add("id_campaign", entry->campaign_id)
                        .add("game_id", entry->id_game)
                        .add("master_id", s.master_id)
                        .add("device_id", s.udid)
                        .url(),
                    "sendData/moreappsClick");
    });
}

void CrossBee::iconLoadedUpdBanner(Frame1&) {
    S().banner.iconLoaded();
}

const std::shared_ptr<rt::Sprite>& CrossBee::DISPACHER() {
    // Lives outside State, so listeners added to it survive forget.
    static const auto dispatcher = std::make_shared<rt::Sprite>();
    return dispatcher;
}

void CrossBee::log(const std::string& line) {
    rt::Log::write("[CrossBee] " + line);
}

void CrossBee::debug(const std::string& line) {
    // Set before the dispatch, because the event carries no text and a listener has to read it
    // from here.
    testEventText = line;
    rt::Event logged(EXTERNAL_LOG);
    DISPACHER()->dispatchEvent(logged);
    log(line);
}

bool CrossBee::inited() {
    return S().inited;
}
// The reference points into the current State and is valid until forget; so are the other
// references and pointers handed out below.
const CrossBee::Params& CrossBee::params() {
    return S().params;
}
int CrossBee::getAuthLoaded() {
    return S().getAuthLoaded;
}
int CrossBee::moreGameListloaded() {
    return S().moreGameListloaded;
}
const std::string& CrossBee::udid() {
    return S().udid;
}
int CrossBee::master_id() {
    return S().master_id;
}
int CrossBee::bannerVersion() {
    return S().bannerVersion;
}
int CrossBee::bannerAlign() {
    return S().bannerAlign;
}
bool CrossBee::appDeactivatedNow() {
    return S().appDeactivatedNow;
}
const std::string& CrossBee::moreGamesAppList() {
    return S().moreGamesAppList;
}
MoreGamesApp* CrossBee::moreGames() {
    return S().moreGames.get();
}
ServiceCalls& CrossBee::calls() {
    return S().calls;
}
CrossBeeBanner& CrossBee::banner() {
    return S().banner;
}
std::string CrossBee::installedGamesText() {
    return S().registry ? S().registry->istalledGamesString() : std::string();
}
void CrossBee::setThumbSize(double side) {
    S().params.thumb_size = side;
}

// The new State is made and put in place before the old one is destroyed, so S() stays usable
// during the clean-up. The two static members sit outside State and are cleared by hand.
void CrossBee::forget() {
    ParentalGate::close();
    state() = std::make_unique<State>();
    moreGamesEnable = false;
    testEventText.clear();
}

} // namespace game::crosspromo
