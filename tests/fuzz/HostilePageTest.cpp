// The hostile HTML of the table as a server would send it: each page is served on loopback,
// loaded as the privacy page is (a URL loader, polled between frames) and shown in a text field,
// which must log why it shows the page as plain text and go on.

#include "fuzz/feeds/Feed.h"
#include "fuzz/feeds/HostileCases.h"
#include "runtime/core/Event.h"
#include "runtime/net/Network.h"
#include "runtime/net/UrlLoader.h"

#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fuzz {
namespace {

/// Serves one page at /page on 127.0.0.1 while it lives.
class PageServer {
public:
    explicit PageServer(std::string page) : m_page(std::move(page)) {
        m_server.Get("/page", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Connection", "close"); // so that stopping waits for no idle connection
            // A type the server does not compress: brotli on a megabyte would take longer than the game.
            res.set_content(m_page, "application/octet-stream");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~PageServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/page"; }

private:
    std::string m_page;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

/// The page's bytes as the game's loader gets them; empty when the load failed.
std::string load(const std::string& url) {
    auto& network = rt::net::Network::shared();
    auto loader = std::make_shared<rt::net::UrlLoader>();
    bool done = false;
    loader->addEventListener(rt::Event::COMPLETE, [&](rt::Event&) { done = true; });
    loader->addEventListener(rt::ErrorEvent::IO_ERROR, [&](rt::Event&) { done = true; });
    loader->load(rt::net::UrlRequest(url));
    for (int round = 0; round < 4000 && !done; ++round) {
        network.poll();
        if (!done)
            network.wait(std::chrono::milliseconds(5));
    }
    return done ? loader->data() : std::string();
}

std::vector<HostileCase> pageCases() {
    std::vector<HostileCase> pages;
    for (const HostileCase& c : hostileCases()) {
        if (std::string_view(c.feed) == "html" && c.make)
            pages.push_back(c); // the large pages, which the reader refuses
    }
    return pages;
}

class HostilePageTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePageTest, ServedOnLoopbackIsLoggedAndShownAsPlainText) {
    const std::string page = inputOf(GetParam());
    PageServer server(page);
    const std::string answer = load(server.url());
    ASSERT_EQ(answer.size(), page.size()) << "the page did not arrive whole";
    const FeedReport report =
        runFeed(*findFeed("html"), {reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()});
    for (const char* part : GetParam().expected)
        EXPECT_TRUE(report.mentions(part)) << part;
    EXPECT_TRUE(report.mentions("htmlText could not be read; shown as plain text"));
}

INSTANTIATE_TEST_SUITE_P(Pages, HostilePageTest, ::testing::ValuesIn(pageCases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
});

} // namespace
} // namespace fuzz
