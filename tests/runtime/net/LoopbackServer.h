#pragma once

#include <condition_variable>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rt::net::test {

/// An HTTP server on 127.0.0.1 at a free port, running on its own threads for one test.
///
/// Routes: GET /text ("hello, loader"), POST /echo (answers the body), GET /slow (answers after
/// five seconds, or at once when the server stops), GET /big?n=N (N bytes with a length),
/// GET /stream (endless chunked answer), GET /pic ("PIC!"), GET /to-file (redirect to file://).
/// Any other path is a 404; GET /status?code=N answers with status N.
class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
        std::string contentType;
        std::multimap<std::string, std::string> params;
        std::multimap<std::string, std::string> headers;
    };

    /// Starts `server` (a plain one when null) with the routes above.
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// "http://127.0.0.1:PORT" + path (or https when `scheme` says so).
    std::string url(const std::string& path, const std::string& scheme = "http") const;
    int port() const { return m_port; }

    /// Every request the routes saw, in order.
    std::vector<Request> requests() const;

private:
    void record(const httplib::Request& request);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::vector<Request> m_requests;
};

/// A port on 127.0.0.1 where nothing listens.
int closedPort();

} // namespace rt::net::test
