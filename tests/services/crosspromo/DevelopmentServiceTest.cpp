// The development cross-promotion service as --simulate crosspromo starts it: a child process
// on a free loopback port that says where it listens and ends with the game.

#include "services/crosspromo/DevelopmentService.h"

#include "tests/runtime/io/LogCapture.h"
#include "tests/runtime/io/TestDirectory.h"

#include <csignal>
#include <gtest/gtest.h>
#include <httplib.h>

namespace services::crosspromo {
namespace {

TEST(DevelopmentServiceTest, ItListensOnLoopbackAnswersAndEndsWithItsOwner) {
    rt::io::test::TestDirectory dir;
    auto service = DevelopmentService::start(SERVICE_PROGRAM, dir / "service" / "reports.sqlite");
    ASSERT_TRUE(service);
    const std::string url = service->baseUrl();
    ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    EXPECT_EQ(service->pictureBaseUrl(), url + "images/uploads/");
    const int port = std::stoi(url.substr(17));
    httplib::Client client("127.0.0.1", port);
    const auto answer = client.Get("/index.php?r=campaign/viewMoreapps&key=3c8e1f6a9d2b47e05a1c9f3e7b6d2a48");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find("\"games\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "service" / "reports.sqlite"));

    const pid_t pid = service->pid();
    service.reset();
    EXPECT_NE(::kill(pid, 0), 0) << "the service has ended and been waited for";
    EXPECT_FALSE(client.Get("/store/kite_day"));
}

TEST(DevelopmentServiceTest, AProgramThatCannotStartGivesNoServiceAndALogLine) {
    rt::io::test::LogCapture log;
    rt::io::test::TestDirectory dir;
    EXPECT_FALSE(DevelopmentService::start(dir / "no-such-program", dir / "reports.sqlite"));
    EXPECT_TRUE(log.contains("[services] could not start the cross-promotion service"));
    // A program that never says where it listens is stopped.
    EXPECT_FALSE(DevelopmentService::start("/bin/true", dir / "reports.sqlite"));
    EXPECT_TRUE(log.contains("did not say where it listens"));
}

} // namespace
} // namespace services::crosspromo
