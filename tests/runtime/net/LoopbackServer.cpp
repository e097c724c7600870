#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rt::net::test {

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server)
    : m_server(server ? std::move(server) : std::make_unique<httplib::Server>()) {
    auto& s = *m_server;
    s.set_keep_alive_timeout(1);
    s.set_tcp_nodelay(true);
    s.Get("/text", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_content("hello, loader", "text/plain");
    });
    s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_content(req.body, "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_stopping; });
        res.set_content("late", "text/plain");
    });
    s.Get("/big", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        const auto n = std::stoul(req.get_param_value("n"));
        res.set_content(std::string(n, 'x'), "application/octet-stream");
    });
    s.Get("/stream", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_chunked_content_provider("application/octet-stream",
                                         [this](std::size_t offset, httplib::DataSink& sink) {
                                             // Bounded, so a client that never stops reading cannot keep it
                                             // going for ever.
                                             constexpr std::size_t kBound = 256u * 1024u * 1024u;
                                             const std::string chunk(16 * 1024, 'y');
                                             {
                                                 std::lock_guard lock(m_mutex);
                                                 if (m_stopping || offset >= kBound) {
                                                     sink.done();
                                                     return true;
                                                 }
                                             }
                                             return sink.write(chunk.data(), chunk.size());
                                         });
    });
    s.Get("/pic", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_content("PIC!", "image/x-test");
    });
    s.Get("/to-file", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.set_redirect("file:///etc/hostname");
    });
    s.Get("/status", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        res.status = std::stoi(req.get_param_value("code"));
        res.set_content("status page", "text/plain");
    });
    m_port = s.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    for (int i = 0; i < 5000 && !s.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server->stop();
    m_thread.join();
}

std::string LoopbackServer::url(const std::string& path, const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::record(const httplib::Request& request) {
    Request r{request.method,
              request.path,
              request.body,
              request.get_header_value("Content-Type"),
              {request.params.begin(), request.params.end()},
              {request.headers.begin(), request.headers.end()}};
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(r));
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd); // bound but never listening, and now closed: connections are refused
    return ntohs(address.sin_port);
}

} // namespace rt::net::test
