/*
 * Runs UrlLoader against a loopback HTTP server and compares the exact list of events its
 * listeners hear. A recording log is attached before load, the request is started, and the network
 * is then pumped until the log has finished or some other condition holds. Events are sent only
 * from inside Network::poll, so tests that need a transfer finished but not yet delivered call
 * Network::wait and watch readyTransfers instead. Where silence is expected, extra polling or a
 * second, untouched loader shows that the network had its chance to deliver.
 */
#include "runtime/net/UrlLoader.h"

#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "runtime/net/Network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rt::net {
namespace {

using test::EventLog;
using test::LogLines;
using test::LoopbackServer;
using test::pollSome;
using test::pollUntil;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// GoogleTest builds a new fixture for each test, so server.requests() holds only what the current
// test sent.
class UrlLoaderTest : public ::testing::Test {
protected:
    /// Loads `request` on a new loader and polls until it has finished.
    std::shared_ptr<EventLog> run(const UrlRequest& request) {
        auto loader = std::make_shared<UrlLoader>(network);
        // The log has to listen before load starts, so that no event can be missed.
        auto log = test::record(*loader);
        loader->load(request);
        // EXPECT rather than ASSERT, because ASSERT macros need a function returning void. After a
        // timeout the log is still returned and the caller's own checks fail too.
        EXPECT_TRUE(pollUntil(network, [&] { return log->finished(); })) << request.url;
        EXPECT_FALSE(loader->isLoading());
        // Keeps the loader alive after run returns, so that tests can read its data and status.
        // The next run replaces it and lets go of the one before.
        lastLoader = loader;
        return log;
    }

    // Members are destroyed in reverse order: the kept loader goes first, then the network, and
    // the server last, so nothing here outlives what it depends on.
    LoopbackServer server;
    Network network;
    std::shared_ptr<UrlLoader> lastLoader;
};

TEST_F(UrlLoaderTest, GetDeliversStatusThenCompleteWithTheText) {
    auto log = run(UrlRequest(server.url("/text")));
    EXPECT_THAT(log->events, ElementsAre("status 200", "complete"));
    EXPECT_EQ(lastLoader->data(), "hello, loader");
    EXPECT_EQ(lastLoader->bytes().size(), lastLoader->data().size());
    EXPECT_EQ(lastLoader->status(), 200);
    EXPECT_EQ(lastLoader->failure(), LoadFailure::None);
}

TEST_F(UrlLoaderTest, LoadSendsNothingUntilPoll) {
    auto loader = std::make_shared<UrlLoader>(network);
    auto log = test::record(*loader);
    loader->load(UrlRequest(server.url("/text")));
    // The load counts as under way at once, before the network has been polled.
    EXPECT_TRUE(loader->isLoading());
    // Even a finished transfer waits for poll.
    ASSERT_TRUE([&] {
        // Waiting lets the transfer run to its end without delivering it. The loop is bounded, so
        // a transfer that never becomes ready fails the test instead of hanging it.
        for (int i = 0; i < 4000 && network.readyTransfers() == 0; ++i)
            network.wait(std::chrono::milliseconds(5));
        return network.readyTransfers() == 1;
    }());
    EXPECT_TRUE(log->events.empty());
    // One poll delivers both events of the finished transfer, in order.
    network.poll();
    EXPECT_THAT(log->events, ElementsAre("status 200", "complete"));
}

TEST_F(UrlLoaderTest, PostSendsTheFormEncodedBody) {
    UrlRequest request(server.url("/echo"), HttpMethod::Post);
    // The variables cover a plain pair, separators inside a name and a value, spaces, text beyond
    // ASCII and a run of punctuation.
    request.addVariable("plain", "abc")
        .addVariable("a&b", "x=y")
        .addVariable("two words", "three more words")
        .addVariable("utf8", "Grüße 車")
        .addVariable("marks", "~!*'()+%/?#");
    auto log = run(request);
    ASSERT_THAT(log->events, ElementsAre("status 200", "complete"));

    const auto requests = server.requests();
    // Exactly one request: the body must not be sent twice.
    ASSERT_EQ(requests.size(), 1u);
    const auto& received = requests[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.contentType, "application/x-www-form-urlencoded");
    // Spaces become plus signs and other special characters are escaped byte by byte in UTF-8, so
    // ü turns into %C3%BC and 車 into %E8%BB%8A. Of the marks only the asterisk stays as it is; the
    // tilde is escaped and a literal plus becomes %2B, or it would read back as a space.
    EXPECT_EQ(received.body, "plain=abc&a%26b=x%3Dy&two+words=three+more+words&utf8=Gr%C3%BC%C3%9Fe+%E8%BB%8A"
                             "&marks=%7E%21*%27%28%29%2B%25%2F%3F%23");
    // And the server reads back exactly what was sent.
    const std::multimap<std::string, std::string> expected{{"plain", "abc"},
                                                           {"a&b", "x=y"},
                                                           {"two words", "three more words"},
                                                           {"utf8", "Grüße 車"},
                                                           {"marks", "~!*'()+%/?#"}};
    // A multimap sorts by key, so this comparison ignores the order of sending; the body check
    // above is what pins the order.
    EXPECT_EQ(received.params, expected);
    EXPECT_EQ(lastLoader->data(), received.body);
}

TEST_F(UrlLoaderTest, GetVariablesGoIntoTheQuery) {
    // The URL already has a query, which must survive with the new variable joined to it. Unless
    // the ampersand in the value is escaped, the server would see a third parameter.
    UrlRequest request(server.url("/text?key=k1"));
    request.addVariable("name", "a b&c");
    ASSERT_THAT(run(request)->events, ElementsAre("status 200", "complete"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::multimap<std::string, std::string> expected{{"key", "k1"}, {"name", "a b&c"}};
    EXPECT_EQ(requests[0].params, expected);
}

TEST_F(UrlLoaderTest, RequestHeadersArrive) {
    UrlRequest request(server.url("/text"));
    request.addHeader("X-Game", "sudsworth");
    ASSERT_THAT(run(request)->events, ElementsAre("status 200", "complete"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    auto it = requests[0].headers.find("X-Game");
    // Stops here when the header is absent, since the next line dereferences the iterator.
    ASSERT_NE(it, requests[0].headers.end());
    EXPECT_EQ(it->second, "sudsworth");
}

TEST_F(UrlLoaderTest, HeaderWithLineBreakIsRefusedWithoutContactingTheServer) {
    LogLines lines;
    UrlRequest request(server.url("/text"));
    // Sent as it stands, the line break would end this header and start a second one, X-Injected.
    request.addHeader("X-Evil", "1\r\nX-Injected: yes");
    auto log = run(request);
    // Status 0 stands for no HTTP answer at all. The refusal still comes through the usual pair of
    // events, so listeners need no separate path for it.
    EXPECT_THAT(log->events, ElementsAre("status 0", "ioError"));
    EXPECT_EQ(log->failure, LoadFailure::BadUrl);
    EXPECT_TRUE(lines.contains("malformed request header"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UrlLoaderTest, ErrorStatusesAreIoErrors) {
    for (const int code : {400, 404, 500, 503}) {
        SCOPED_TRACE(code);
        auto log = run(UrlRequest(server.url("/status?code=" + std::to_string(code))));
        // The status event carries the server's real code, but ioError takes the place of
        // complete.
        EXPECT_THAT(log->events, ElementsAre("status " + std::to_string(code), "ioError"));
        EXPECT_EQ(log->failure, LoadFailure::HttpStatus);
        EXPECT_THAT(log->errorText, HasSubstr(std::to_string(code)));
        // After an error status no body is offered as data, so a caller cannot take an error page
        // for content.
        EXPECT_TRUE(lastLoader->data().empty());
    }
}

TEST_F(UrlLoaderTest, MissingPageIsAnIoErrorWhoseTextLeavesOutTheQuery) {
    auto log = run(UrlRequest(server.url("/missing?device_id=secret-id")));
    EXPECT_THAT(log->events, ElementsAre("status 404", "ioError"));
    EXPECT_EQ(log->failure, LoadFailure::HttpStatus);
    EXPECT_THAT(log->errorText, HasSubstr("404"));
    // The path stays in the text to tell which request failed; only the query is left out. The
    // same rule holds for describe below.
    EXPECT_THAT(log->errorText, HasSubstr("/missing"));
    EXPECT_THAT(log->errorText, Not(HasSubstr("secret-id")));
    EXPECT_THAT(lastLoader->describe(), HasSubstr("status=404"));
    EXPECT_THAT(lastLoader->describe(), Not(HasSubstr("secret-id")));
}

TEST_F(UrlLoaderTest, AnswerSlowerThanTheTimeoutIsATimeout) {
    UrlRequest request(server.url("/slow"));
    // The limit covers the whole transfer and must stay below the time /slow takes to answer.
    request.totalTimeout = std::chrono::milliseconds(300);
    auto log = run(request);
    // No status line arrived before the limit, so the status is 0.
    EXPECT_THAT(log->events, ElementsAre("status 0", "ioError"));
    EXPECT_EQ(log->failure, LoadFailure::Timeout);
    EXPECT_THAT(log->errorText, HasSubstr("timeout"));
}

TEST_F(UrlLoaderTest, OversizedAnswersAreAbandoned) {
    struct Case {
        const char* name;
        std::string path;
    };
    // With a length the cap is known before the body; a chunked answer that never ends must be cut
    // off by counting (were it not, the long timeout would end it as a timeout instead).
    const Case cases[] = {{"with length", "/big?n=70000"}, {"endless chunked", "/stream"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines lines;
        UrlRequest request(server.url(c.path));
        // The cap is 65536 bytes, the number looked for in the error text and the log. The first
        // case announces 70000, which is 4464 too many.
        request.maxAnswerBytes = 64 * 1024;
        request.totalTimeout = std::chrono::seconds(60);
        auto log = run(request);
        // The headers came through before the cap was hit, so the real status is still reported
        // ahead of the error.
        EXPECT_THAT(log->events, ElementsAre("status 200", "ioError"));
        EXPECT_EQ(log->failure, LoadFailure::TooLarge);
        EXPECT_THAT(log->errorText, HasSubstr("65536"));
        EXPECT_TRUE(lines.contains("larger than 65536 bytes"));
        // What had arrived before the cut is dropped, not handed over as a partial answer.
        EXPECT_TRUE(lastLoader->data().empty());
    }
}

TEST_F(UrlLoaderTest, AnswerExactlyAtTheCapIsKept) {
    UrlRequest request(server.url("/big?n=4096"));
    // The cap is inclusive: 4096 bytes under a cap of 4096 pass, and only more than that is
    // refused.
    request.maxAnswerBytes = 4096;
    ASSERT_THAT(run(request)->events, ElementsAre("status 200", "complete"));
    EXPECT_EQ(lastLoader->data(), std::string(4096, 'x'));
}

TEST_F(UrlLoaderTest, RefusedConnectionIsAnIoError) {
    auto log = run(UrlRequest("http://127.0.0.1:" + std::to_string(test::closedPort()) + "/text"));
    // The connection never came about, so there is no HTTP status to report.
    EXPECT_THAT(log->events, ElementsAre("status 0", "ioError"));
    EXPECT_EQ(log->failure, LoadFailure::CouldNotConnect);
    EXPECT_THAT(log->errorText, HasSubstr("could not connect"));
}

TEST_F(UrlLoaderTest, OnlyHttpAndHttpsAreLoaded) {
    // Besides other schemes, the list has an address with no scheme, which is refused in the same
    // way and not completed to http.
    const std::string refused[] = {"file:///etc/hostname", "ftp://127.0.0.1/x", "javascript:alert(1)",
                                   "gopher://127.0.0.1/",  "127.0.0.1/text",    ""};
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        LogLines lines;
        // The fixture's run is not used here, because the log has to be looked at between load and
        // the first poll.
        auto loader = std::make_shared<UrlLoader>(network);
        auto log = test::record(*loader);
        loader->load(UrlRequest(url));
        EXPECT_TRUE(log->events.empty()) << "refusals too are sent from poll only";
        ASSERT_TRUE(pollUntil(network, [&] { return log->finished(); }));
        EXPECT_THAT(log->events, ElementsAre("status 0", "ioError"));
        EXPECT_EQ(log->failure, LoadFailure::SchemeNotAllowed);
        EXPECT_TRUE(lines.contains("only http and https"));
    }
}

TEST_F(UrlLoaderTest, RedirectToAnotherSchemeIsRefused) {
    // The first URL is plain http and is let through, so the refusal must come from checking the
    // redirect's target as well.
    auto log = run(UrlRequest(server.url("/to-file")));
    EXPECT_EQ(log->failure, LoadFailure::SchemeNotAllowed);
    EXPECT_TRUE(lastLoader->data().empty());
}

TEST_F(UrlLoaderTest, CloseBeforeCompletionSendsNothing) {
    auto closed = std::make_shared<UrlLoader>(network);
    auto closedLog = test::record(*closed);
    // The control makes the same request. Once it has finished, the silence of the closed loader
    // cannot be put down to a network that delivered nothing.
    auto control = std::make_shared<UrlLoader>(network);
    auto controlLog = test::record(*control);
    closed->load(UrlRequest(server.url("/text")));
    control->load(UrlRequest(server.url("/text")));
    // Gives both transfers a chance to get going, so that close acts on a load the network has
    // already handled.
    network.poll();
    closed->close();
    EXPECT_FALSE(closed->isLoading());
    // The control may be running or already finished, so both counts are added. A sum of 1 shows
    // that the closed transfer is in neither.
    EXPECT_EQ(network.activeTransfers() + network.readyTransfers(), 1u);

    ASSERT_TRUE(pollUntil(network, [&] { return controlLog->finished(); }));
    // Further polls give a late event for the closed loader the chance to show up.
    pollSome(network);
    EXPECT_TRUE(closedLog->events.empty());
}

TEST_F(UrlLoaderTest, CloseOfAFinishedButUndeliveredLoadSendsNothing) {
    auto loader = std::make_shared<UrlLoader>(network);
    auto log = test::record(*loader);
    loader->load(UrlRequest(server.url("/text")));
    for (int i = 0; i < 4000 && network.readyTransfers() == 0; ++i)
        network.wait(std::chrono::milliseconds(5));
    // The outcome is now waiting in the network, and close has to withdraw it before the next
    // poll.
    ASSERT_EQ(network.readyTransfers(), 1u);
    loader->close();
    pollSome(network);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(UrlLoaderTest, CloseFromTheStatusListenerStopsTheCompleteEvent) {
    auto loader = std::make_shared<UrlLoader>(network);
    auto log = test::record(*loader);
    // Closes the loader in the middle of its own delivery, between the two events that one poll
    // would otherwise send back to back.
    loader->addEventListener(HttpStatusEvent::HTTP_STATUS, [&](Event&) { loader->close(); });
    loader->load(UrlRequest(server.url("/text")));
    // Waits for the first event and not for the log to finish, since no closing event is due.
    ASSERT_TRUE(pollUntil(network, [&] { return !log->events.empty(); }));
    pollSome(network);
    EXPECT_THAT(log->events, ElementsAre("status 200"));
}

TEST_F(UrlLoaderTest, DestroyingALoaderMidTransferCancelsIt) {
    auto doomed = std::make_shared<UrlLoader>(network);
    auto doomedLog = test::record(*doomed);
    doomed->load(UrlRequest(server.url("/slow")));
    // Once the server has seen the request, the transfer is truly in flight when the loader goes.
    ASSERT_TRUE(pollUntil(network, [&] { return !server.requests().empty(); }));
    ASSERT_EQ(network.activeTransfers(), 1u);
    // Drops the test's only reference. The count falling to 0 without another poll shows that the
    // destructor itself cancels the transfer.
    doomed.reset();
    EXPECT_EQ(network.activeTransfers(), 0u);

    // A later load on the same network shows that the cancelled transfer left it working.
    auto control = std::make_shared<UrlLoader>(network);
    auto controlLog = test::record(*control);
    control->load(UrlRequest(server.url("/text")));
    ASSERT_TRUE(pollUntil(network, [&] { return controlLog->finished(); }));
    EXPECT_TRUE(doomedLog->events.empty());
}

TEST_F(UrlLoaderTest, LoaderDestroyedByAnEarlierListenerInTheSamePollGetsNothing) {
    // Whichever completes first throws the other away while the other's outcome waits in the same batch.
    std::shared_ptr<UrlLoader> loaders[2];
    std::shared_ptr<EventLog> logs[2];
    for (int i = 0; i < 2; ++i) {
        loaders[i] = std::make_shared<UrlLoader>(network);
        logs[i] = test::record(*loaders[i]);
        // The index is copied because i changes and ends with the loop, while the array is
        // captured by reference so that the listener resets the real pointer.
        loaders[i]->addEventListener(Event::COMPLETE,
                                     [&loaders, other = 1 - i](Event&) { loaders[other].reset(); });
        loaders[i]->load(UrlRequest(server.url("/text")));
    }
    // Both transfers have to be ready before the single poll, or they would not fall into the same
    // batch.
    for (int i = 0; i < 4000 && network.readyTransfers() < 2; ++i)
        network.wait(std::chrono::milliseconds(5));
    ASSERT_EQ(network.readyTransfers(), 2u);

    network.poll();
    // Which loader is served first is not fixed, so the survivor is found by looking at which
    // pointer is left.
    const int survivor = loaders[0] ? 0 : 1;
    ASSERT_TRUE(loaders[survivor]);
    EXPECT_FALSE(loaders[1 - survivor]);
    EXPECT_THAT(logs[survivor]->events, ElementsAre("status 200", "complete"));
    // Not even a status: each loader's pair is sent whole before the next loader's turn. Had both
    // statuses gone out first, this log would hold one.
    EXPECT_TRUE(logs[1 - survivor]->events.empty());
}

TEST_F(UrlLoaderTest, LoadReplacesTheLoadUnderWay) {
    auto loader = std::make_shared<UrlLoader>(network);
    auto log = test::record(*loader);
    loader->load(UrlRequest(server.url("/slow")));
    loader->load(UrlRequest(server.url("/text")));
    ASSERT_TRUE(pollUntil(network, [&] { return log->finished(); }));
    pollSome(network);
    // A single pair of events, from the second request; the first load ends without a word.
    EXPECT_THAT(log->events, ElementsAre("status 200", "complete"));
    EXPECT_EQ(loader->data(), "hello, loader");
    // The replaced transfer is gone from the network, not merely silenced.
    EXPECT_EQ(network.activeTransfers(), 0u);
}

TEST_F(UrlLoaderTest, ListenerCanLoadAgainFromComplete) {
    auto loader = std::make_shared<UrlLoader>(network);
    auto log = test::record(*loader);
    int completes = 0;
    loader->addEventListener(Event::COMPLETE, [&](Event&) {
        // Only the first completion starts another load; without the count the loader would reload
        // for ever.
        if (++completes == 1)
            loader->load(UrlRequest(server.url("/pic")));
    });
    loader->load(UrlRequest(server.url("/text")));
    ASSERT_TRUE(pollUntil(network, [&] { return completes == 2; }));
    // The listeners stay attached across loads, so one log holds both pairs.
    EXPECT_THAT(log->events, ElementsAre("status 200", "complete", "status 200", "complete"));
    EXPECT_EQ(loader->data(), "PIC!");
}

TEST_F(UrlLoaderTest, HundredFinishedTransfersAreAllDeliveredByOnePoll) {
    constexpr int kCount = 100;
    std::vector<std::shared_ptr<UrlLoader>> loaders;
    int completes = 0;
    for (int i = 0; i < kCount; ++i) {
        auto loader = std::make_shared<UrlLoader>(network);
        loader->addEventListener(Event::COMPLETE, [&completes](Event&) { ++completes; });
        loader->load(UrlRequest(server.url("/text")));
        // Keeps the loader beyond this round of the loop; a destroyed loader cancels its transfer.
        loaders.push_back(loader);
    }
    for (int i = 0; i < 4000 && network.readyTransfers() < kCount; ++i)
        network.wait(std::chrono::milliseconds(5));
    // All hundred must be waiting before the one poll, or the count below would prove nothing
    // about a single call.
    ASSERT_EQ(network.readyTransfers(), std::size_t(kCount));
    network.poll();
    EXPECT_EQ(completes, kCount);
    for (const auto& loader : loaders)
        EXPECT_EQ(loader->data(), "hello, loader");
}

TEST_F(UrlLoaderTest, LoaderThatOutlivesItsNetworkFailsQuietly) {
    // A network of its own, so the test can destroy it while the loader and the fixture's network
    // live on.
    auto other = std::make_unique<Network>();
    auto loader = std::make_shared<UrlLoader>(*other);
    auto log = test::record(*loader);
    loader->load(UrlRequest(server.url("/slow")));
    other->poll();
    other.reset();
    LogLines lines;
    // Loading on a dead network is refused on the spot: the loader does not count as loading, and
    // the log line is the only sign.
    loader->load(UrlRequest(server.url("/text")));
    EXPECT_FALSE(loader->isLoading());
    EXPECT_TRUE(lines.contains("network is gone"));
    // The destructor too must cope with the network being gone.
    loader.reset();
    EXPECT_TRUE(log->events.empty());
}

} // namespace
} // namespace rt::net
