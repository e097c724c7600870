/*
 * Serves the cross-promotion protocol over HTTP from its own thread: login, banner campaigns,
 * more-apps lists, reports, pictures and store pages. `route` checks and records a request, lets
 * `misbehave` play out a slow or broken answer, and otherwise has the method for the route's group
 * build JSON from the catalogue. Handlers run on server threads while the owner changes modes or
 * games, so `m_mutex` guards the options that can change, the catalogue, the campaign turn and the
 * stop flag. Helpers that lock for themselves have to be called before their caller takes the
 * lock.
 */
#include "tools/crosspromo-service/CrossPromoService.h"

#include "tools/crosspromo-service/PictureShelf.h"

#include <algorithm>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace tools::crosspromo {

namespace {

using nlohmann::json;

// Upper-case hex digits are refused too, as catalogue keys are compared exactly.
bool isGameKey(std::string_view key) {
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Splits at commas without trimming spaces. Duplicates collapse, so "a,b,a" gives two keys, and an
// empty list gives none.
std::set<std::string> keysOf(const std::string& list) {
    std::set<std::string> keys;
    std::stringstream in(list);
    for (std::string key; std::getline(in, key, ',');)
        keys.insert(key);
    return keys;
}

/// Every parameter of the request (query, and form body of a POST) as one table.
std::map<std::string, std::string> fieldsOf(const httplib::Request& request) {
    std::map<std::string, std::string> fields;
    // When a name is repeated, the last value met stays in the table.
    for (const auto& [name, value] : request.params)
        fields[name] = value;
    return fields;
}

/// The route's group of answer modes.
RouteGroup groupOf(std::string_view route) {
    if (route == "getAuth/index")
        return RouteGroup::Auth;
    if (route == "campaign/viewMoreapps")
        return RouteGroup::MoreApps;
    if (route == "campaign/view")
        return RouteGroup::Campaign;
    // Covers the `sendData` routes. `route` has already refused unknown names, so nothing else
    // arrives here.
    return RouteGroup::Reports;
}

constexpr std::string_view kKnownRoutes[] = {"getAuth/index",
                                             "campaign/view",
                                             "campaign/viewMoreapps",
                                             "sendData/impression",
                                             "sendData/moreappsImpression",
                                             "sendData/moreappsClick",
                                             "sendData/packageRemove",
                                             "sendData/click"};

} // namespace

// Returns null with `error` set when there are no pictures, the report database does not open or
// the port cannot be bound. The two checks on `options` come before it is moved into the service.
std::unique_ptr<CrossPromoService> CrossPromoService::start(ServiceOptions options, std::string& error) {
    const PictureShelf& pictures = PictureShelf::drawn(options.artDirectory);
    if (pictures.size() == 0) {
        error = "no pictures in " + options.artDirectory.string();
        return nullptr;
    }
    auto reports = ReportLog::open(options.database, error);
    if (!reports)
        return nullptr;
    std::unique_ptr<CrossPromoService> service(
        new CrossPromoService(std::move(options), std::move(reports), pictures));
    // The constructor has no return value to report a failed bind, so it leaves a port of 0 or
    // less.
    if (service->m_port <= 0) {
        // Reads the service's copy of the options, because `options` itself has been moved away.
        error = "cannot listen on " + service->m_options.host + ":" + std::to_string(service->m_options.port);
        return nullptr;
    }
    return service;
}

CrossPromoService::CrossPromoService(ServiceOptions options, std::unique_ptr<ReportLog> reports,
                                     const PictureShelf& pictures)
    : m_options(std::move(options)), m_reports(std::move(reports)), m_pictures(pictures),
      m_server(std::make_unique<httplib::Server>()), m_catalogue(Catalogue::standard()) {
    // Needs no lock, since the server thread does not run yet.
    m_catalogue.truncate(m_options.games);
    auto& s = *m_server;
    // One request a connection: stopping never waits for an idle client's connection.
    s.set_keep_alive_max_count(1);
    s.set_tcp_nodelay(true);
    // 64 KiB; the server itself refuses larger bodies.
    s.set_payload_max_length(64 * 1024);
    s.Get("/index.php", [this](const httplib::Request& q, httplib::Response& a) { route(q, a); });
    s.Post("/index.php", [this](const httplib::Request& q, httplib::Response& a) { route(q, a); });
    // The captured name includes ".png" and is looked up in that form.
    s.Get(R"(/images/uploads/([a-z0-9_]{1,64}\.png))",
          [this](const httplib::Request& q, httplib::Response& a) { picture(q, a); });
    s.Get(R"(/store/([a-z0-9_]{1,64}))",
          [this](const httplib::Request& q, httplib::Response& a) { storePage(q, a); });
    // A positive port is used as given, or -1 if it is taken; any other value asks the system for
    // a free port. `m_port` then holds the real one, which the URLs need.
    m_port = m_options.port > 0 ? (s.bind_to_port(m_options.host, m_options.port) ? m_options.port : -1)
                                : s.bind_to_any_port(m_options.host);
    if (m_port <= 0)
        return;
    // The socket is already bound here, so the port is known before the thread starts.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits until the server reports that it runs, so that a destructor called right after `start`
    // has a running server to stop.
    while (!s.is_running())
        std::this_thread::yield();
}

// The flag is set under the lock so that a slow answer cannot miss it between its check and its
// sleep. Waking those answers before the join spares the destructor the rest of their delay.
CrossPromoService::~CrossPromoService() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server->stop();
    // No thread was started if the bind failed.
    if (m_thread.joinable())
        m_thread.join();
}

// Takes no lock: the answer builders call it while they hold `m_mutex`, and the setters here
// change neither host nor port. It ends in a slash, so paths are appended without one.
std::string CrossPromoService::baseUrl() const {
    return "http://" + m_options.host + ":" + std::to_string(m_port) + "/";
}

std::string CrossPromoService::pictureBaseUrl() const {
    return baseUrl() + "images/uploads/";
}

void CrossPromoService::setMode(RouteGroup group, AnswerMode mode) {
    std::lock_guard lock(m_mutex);
    m_options.modes.set(group, mode);
}

void CrossPromoService::setBannerVersion(int version) {
    std::lock_guard lock(m_mutex);
    m_options.bannerVersion = version;
}

void CrossPromoService::setBannerAlign(int align) {
    std::lock_guard lock(m_mutex);
    m_options.bannerAlign = align;
}

void CrossPromoService::setLeaveOutInstalled(bool leaveOut) {
    std::lock_guard lock(m_mutex);
    m_options.leaveOutInstalled = leaveOut;
}

// Locks for itself, so callers must not hold `m_mutex` yet. An empty set means that no game is
// left out.
std::set<std::string> CrossPromoService::installedToSkip(const std::string& installed) const {
    std::lock_guard lock(m_mutex);
    return m_options.leaveOutInstalled ? keysOf(installed) : std::set<std::string>{};
}

// Runs `edit` under the lock, so no answer sees a half-made change. `edit` must not call service
// methods that lock, such as `setMode`, or it would wait for itself.
void CrossPromoService::editCatalogue(const std::function<void(Catalogue&)>& edit) {
    std::lock_guard lock(m_mutex);
    edit(m_catalogue);
}

// Returns true when the response is complete and the caller must stop. `Unsuccessful` and `Empty`
// return false, because their content depends on the route and is built by the caller.
bool CrossPromoService::misbehave(RouteGroup group, httplib::Response& response) {
    std::unique_lock lock(m_mutex);
    const AnswerMode mode = m_options.modes.of(group);
    if (mode == AnswerMode::Slow) {
        // The wait releases the mutex, so other requests and the setters go on meanwhile. It ends
        // early when the service stops; the normal answer then follows.
        m_wake.wait_for(lock, m_options.slowDelay, [this] { return m_stopping; });
        return false;
    }
    if (mode == AnswerMode::Error) {
        response.status = 500;
        response.set_content("the service is having a bad day", "text/plain");
        return true;
    }
    if (mode == AnswerMode::Garbage) {
        response.set_content("<html><body>Gateway hiccup {{{ not json", "text/html");
        return true;
    }
    return false;
}

void CrossPromoService::route(const httplib::Request& request, httplib::Response& response) {
    const std::string route = request.get_param_value("r");
    // Only "sendData/click" takes a POST, and it takes nothing else. A GET of it, or a POST to
    // another known route, gives 404 like an unknown name.
    if (std::find(std::begin(kKnownRoutes), std::end(kKnownRoutes), route) == std::end(kKnownRoutes) ||
        (route == "sendData/click") != (request.method == "POST")) {
        response.status = 404;
        response.set_content("no such route", "text/plain");
        return;
    }
    auto fields = fieldsOf(request);
    fields.erase("r");
    // Recorded before `misbehave`, so requests that get an error or garbage are in the log as
    // well. "r" is removed because the route is passed separately.
    m_reports->record(route, fields);
    const RouteGroup group = groupOf(route);
    if (misbehave(group, response))
        return;
    AnswerMode mode;
    {
        std::lock_guard lock(m_mutex);
        // Read again, because `setMode` may have changed the mode while `misbehave` waited. A
        // change to `Error` or `Garbage` during that wait has no effect on this answer.
        mode = m_options.modes.of(group);
    }
    const std::string key = request.get_param_value("key");
    const std::string installed = request.get_param_value("installed_games");
    std::string answer;
    if (group == RouteGroup::Auth) {
        answer = authAnswer(request, mode);
    } else if (group == RouteGroup::Campaign) {
        int turn;
        {
            std::lock_guard lock(m_mutex);
            // One counter for all callers, so successive campaign requests rotate through the
            // campaigns. The copy in `turn` belongs to this request even if another one counts up
            // right after.
            turn = ++m_campaignTurn;
        }
        answer = campaignAnswer(key, installed, turn, mode);
    } else if (group == RouteGroup::MoreApps) {
        answer = moreAppsAnswer(key, installed, mode);
    } else {
        // Reports are acknowledged in every mode that gets here except `Unsuccessful`.
        answer = json{{"success", mode != AnswerMode::Unsuccessful}}.dump();
    }
    response.set_content(answer, "application/json");
}

std::string CrossPromoService::authAnswer(const httplib::Request& request, AnswerMode mode) {
    const std::string key = request.get_param_value("key");
    const std::string udid = request.get_param_value("udid");
    // Looked up before the key is checked, so a refused login carries the id too. Without a `udid`
    // the id is 0.
    const int masterId = udid.empty() ? 0 : m_reports->masterIdFor(udid);
    if (mode == AnswerMode::Unsuccessful || !isGameKey(key))
        return json{{"success", false}, {"master_id", masterId}}.dump();
    const std::string installed = request.get_param_value("installed_games");
    // Embeds the answers of the two separate routes, parsed back from text, so both ways give the
    // same shape. Turn 0 picks the first campaign and leaves the shared counter alone. Both calls
    // lock `m_mutex`, so they have to come before the lock below.
    json answer = {{"success", true},
                   {"master_id", masterId},
                   {"banners", json::parse(campaignAnswer(key, installed, 0, mode))},
                   {"moreapps", json::parse(moreAppsAnswer(key, installed, mode))},
                   {"image_h", "background_h.png"},
                   {"image_v", "background_v.png"}};
    std::lock_guard lock(m_mutex);
    // 0 means not set: the field is left out and not sent as 0.
    if (m_options.bannerVersion != 0)
        answer["banner_version"] = m_options.bannerVersion;
    if (m_options.bannerAlign != 0)
        answer["banner_align"] = m_options.bannerAlign;
    return answer.dump();
}

std::string CrossPromoService::campaignAnswer(const std::string& callerKey, const std::string& installed,
                                              int turn, AnswerMode mode) {
    if (mode == AnswerMode::Unsuccessful || !isGameKey(callerKey))
        return json{{"success", false}, {"error", "no campaign for this game"}}.dump();
    const auto skip = installedToSkip(installed);
    // Taken after `installedToSkip`, which locks the same mutex, and held while `games` is filled,
    // as `game` refers into a list that `editCatalogue` can change.
    std::lock_guard lock(m_mutex);
    json games = json::array();
    const auto& campaigns = m_catalogue.campaigns();
    if (mode != AnswerMode::Empty && !campaigns.empty()) {
        // With four campaigns, turn 5 gives index 1, sent as campaign "2". The check for an empty
        // list above keeps the division from being by zero.
        const std::size_t index = std::size_t(turn) % campaigns.size();
        for (const int g : campaigns[index]) {
            const NetworkGame& game = m_catalogue.games()[std::size_t(g)];
            // A game is not advertised to itself. If the caller is position 0 and the campaign is
            // {0, 3, 6}, two games remain; `total` counts what is left and may be 0.
            if (game.key == callerKey || skip.count(game.key))
                continue;
            games.push_back({{"game_id", std::to_string(game.id)},
                             {"campaign_id", std::to_string(index + 1)},
                             {"icon", game.iconFile()},
                             {"market_url", baseUrl() + "store/" + game.slug},
                             {"name", game.title}});
        }
    }
    return json{{"total", games.size()}, {"games", games}}.dump();
}

std::string CrossPromoService::moreAppsAnswer(const std::string& callerKey, const std::string& installed,
                                              AnswerMode mode) {
    if (mode == AnswerMode::Unsuccessful || !isGameKey(callerKey))
        return json{{"success", false}, {"error", "no list for this game"}}.dump();
    const auto skip = installedToSkip(installed);
    std::lock_guard lock(m_mutex);
    json games = json::array();
    if (mode != AnswerMode::Empty) {
        // Games go out in catalogue order; `priority` is sent along but does not sort them here.
        for (const NetworkGame& game : m_catalogue.games()) {
            if (game.key == callerKey || skip.count(game.key))
                continue;
            // Numbers are sent as strings, except `total`. Unlike in a banner answer, the campaign
            // id is the game's own and the icon is a full URL.
            games.push_back({{"key", game.key},
                             {"campaign_id", std::to_string(game.campaignId)},
                             {"id_game", std::to_string(game.id)},
                             {"title", game.title},
                             {"icon_url", pictureBaseUrl() + game.iconFile()},
                             {"icon_last_update", game.iconDate},
                             {"market_url", baseUrl() + "store/" + game.slug},
                             {"priority", std::to_string(game.priority)},
                             {"featured", std::to_string(game.featured)}});
        }
    }
    return json{{"total", games.size()}, {"games", games}}.dump();
}

void CrossPromoService::picture(const httplib::Request& request, httplib::Response& response) {
    m_reports->record("images/uploads", {{"file", request.matches[1].str()}});
    if (misbehave(RouteGroup::Pictures, response))
        return;
    AnswerMode mode;
    {
        std::lock_guard lock(m_mutex);
        mode = m_options.modes.of(RouteGroup::Pictures);
    }
    const auto* png = m_pictures.find(request.matches[1]);
    // Checked before `Unsuccessful`, so an unknown name gives 404 in that mode as well.
    if (!png || mode == AnswerMode::Empty) {
        response.status = 404;
        response.set_content("no such picture", "text/plain");
        return;
    }
    // Status 200 and a PNG type with bytes that are no PNG: the client's download succeeds and its
    // decoding has to fail.
    if (mode == AnswerMode::Unsuccessful) {
        response.set_content("GIF89a this is no picture of ours", "image/png");
        return;
    }
    response.set_content(std::string(png->begin(), png->end()), "image/png");
}

// Follows no answer mode and records nothing.
void CrossPromoService::storePage(const httplib::Request& request, httplib::Response& response) {
    std::string title;
    {
        std::lock_guard lock(m_mutex);
        const NetworkGame* game = m_catalogue.findSlug(request.matches[1].str());
        if (!game) {
            response.status = 404;
            response.set_content("no such game", "text/plain");
            return;
        }
        // Copied so that the page can be built after the lock is released, when `game` may no
        // longer be valid.
        title = game->title;
    }
    // The titles are ours (no markup); the page stands in for the store's own.
    response.set_content(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
            "</title></head><body style=\"font-family:sans-serif;background:#FFF6E5;color:#2E2545\">"
            "<h1>" +
            title + "</h1><p>This page stands in for the game's store page.</p></body></html>",
        "text/html");
}

} // namespace tools::crosspromo
