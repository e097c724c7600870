#pragma once

#include "tools/crosspromo-service/Catalogue.h"
#include "tools/crosspromo-service/ReportLog.h"
#include "tools/crosspromo-service/ServiceOptions.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tools::crosspromo {

class PictureShelf;

/// The development cross-promotion service: a real HTTP server on loopback that speaks the
/// client's protocol. Routes are "index.php?r=ROUTE&..." (getAuth/index, campaign/view,
/// campaign/viewMoreapps, sendData/impression, sendData/moreappsImpression,
/// sendData/moreappsClick, sendData/packageRemove, and sendData/click as a POST form), the
/// pictures under "images/uploads/", and a stand-in store page per game under "store/".
/// Every request to index.php is recorded in the report log under its route, and every picture
/// asked for under "images/uploads" with its file name.
class CrossPromoService {
public:
    /// Draws the pictures, opens the database and starts listening; none (with the reason)
    /// when any of that fails.
    static std::unique_ptr<CrossPromoService> start(ServiceOptions options, std::string& error);
    /// Stops listening; slow answers under way end at once.
    ~CrossPromoService();
    CrossPromoService(const CrossPromoService&) = delete;
    CrossPromoService& operator=(const CrossPromoService&) = delete;

    int port() const { return m_port; }
    /// "http://127.0.0.1:PORT/": the client's service base URL.
    std::string baseUrl() const;
    /// "http://127.0.0.1:PORT/images/uploads/": the client's picture base URL.
    std::string pictureBaseUrl() const;

    /// Changes how a group of routes answers from the next request on.
    void setMode(RouteGroup group, AnswerMode mode);
    void setBannerVersion(int version);
    void setBannerAlign(int align);
    /// Whether games the client reports installed are left out of its lists.
    void setLeaveOutInstalled(bool leaveOut);
    /// Changes the catalogue under the lock (for a newer picture date, say).
    void editCatalogue(const std::function<void(Catalogue&)>& edit);

    /// Every request received, by route.
    ReportLog& reports() { return *m_reports; }

private:
    CrossPromoService(ServiceOptions options, std::unique_ptr<ReportLog> reports,
                      const PictureShelf& pictures);

    void route(const httplib::Request& request, httplib::Response& response);
    void picture(const httplib::Request& request, httplib::Response& response);
    void storePage(const httplib::Request& request, httplib::Response& response);
    /// Applies the group's mode; true when it already answered (an error, garbage).
    bool misbehave(RouteGroup group, httplib::Response& response);

    /// The keys of the `installed_games` list, or none when installed games are listed anyway.
    std::set<std::string> installedToSkip(const std::string& installed) const;
    std::string authAnswer(const httplib::Request& request, AnswerMode mode);
    std::string campaignAnswer(const std::string& callerKey, const std::string& installed, int turn,
                               AnswerMode mode);
    std::string moreAppsAnswer(const std::string& callerKey, const std::string& installed, AnswerMode mode);

    ServiceOptions m_options;
    std::unique_ptr<ReportLog> m_reports;
    const PictureShelf& m_pictures;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex; ///< guards what follows, changed by tests while requests run
    std::condition_variable m_wake;
    bool m_stopping = false;
    Catalogue m_catalogue;
    int m_campaignTurn = 0;
};

} // namespace tools::crosspromo
