/*
 * Checks which URLs openUrl hands to a launcher and what happens when launching fails. The
 * UrlOpener tests install a recording launcher, so nothing is really opened and the list of
 * recorded URLs is the evidence. The SpawnUrlLauncher tests start a real process instead, with a
 * harmless program in place of the opener.
 */
#include "runtime/net/UrlOpener.h"

#include "NetTestSupport.h"
#include "runtime/net/RecordingUrlLauncher.h"
#include "runtime/net/SpawnUrlLauncher.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace rt::net {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { UrlOpener::setLauncher(launcher); }
    // The launcher is set through a static function and so outlasts the fixture; clearing it keeps
    // one test's recorder from serving the next.
    void TearDown() override { UrlOpener::setLauncher(nullptr); }

    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
};

TEST_F(UrlOpenerTest, WebAndStoreUrlsAreHandedOverUnchanged) {
    // The upper-case HTTPS entry shows that schemes match in any case and that the URL is not
    // normalised on the way.
    const std::string opened[] = {
        "http://example.org/",
        "HTTPS://example.org/privacy?lang=en#top",
        "market://details?id=com.example.game",
        "itms-apps://itunes.apple.com/app/id123",
        "samsungapps://ProductDetail/com.example.game",
        "amzn://apps/android?p=com.example.game",
    };
    for (const auto& url : opened)
        EXPECT_TRUE(openUrl(url)) << url;
    EXPECT_EQ(launcher->urls(), std::vector<std::string>(std::begin(opened), std::end(opened)));
}

TEST_F(UrlOpenerTest, EverythingElseIsRefusedWithALogLine) {
    // The list mixes foreign schemes, text that a program could read as an option, known schemes
    // without a proper address, blanks and line breaks. The last entry is 19 characters over the
    // limit, the length of its prefix.
    const std::string refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/",
        "intent://scan/#Intent;scheme=zxing;end",
        "-h",
        "--help http://example.org/",
        "market",
        "market:",
        "http:example.org",
        "http://",
        "http://example.org/a b",
        "http://example.org/\nrm -rf /",
        "http://example.org/" + std::string(UrlOpener::kMaxUrlLength, 'a'),
    };
    for (const auto& url : refused) {
        test::LogLines lines;
        EXPECT_FALSE(openUrl(url)) << url;
        EXPECT_TRUE(lines.contains("refused to open")) << url;
    }
    // A false result is not enough: the launcher must not have been called for any of them.
    EXPECT_THAT(launcher->urls(), IsEmpty());
}

TEST_F(UrlOpenerTest, LauncherFailureIsReportedAndLogged) {
    UrlOpener::setLauncher(std::make_shared<RecordingUrlLauncher>(RecordingUrlLauncher::Outcome::Failed));
    test::LogLines lines;
    EXPECT_FALSE(openUrl("https://example.org/"));
    EXPECT_TRUE(lines.contains("could not open https://example.org/"));
}

/// The real launcher, with `touch` standing in for xdg-open: the file it makes shows what
/// argument arrived, and that no shell read it.
TEST(SpawnUrlLauncherTest, PassesTheUrlAsOneArgumentWithoutAShell) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sudsworth-spawn-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A shell would split this at the space and semicolon and leave a file named a. One argument
    // passed whole gives one file with the full name.
    const std::string name = "a b;$(touch pwned)&`x`'";
    SpawnUrlLauncher launcher("touch");
    ASSERT_TRUE(launcher.launch((dir / name).string()));

    // The file is made by another process, so its arrival is polled for, for a limited time.
    for (int i = 0; i < 5000 && !fs::exists(dir / name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(dir))
        made.push_back(entry.path().filename().string());
    EXPECT_THAT(made, ElementsAre(name));
    fs::remove_all(dir);
}

TEST(SpawnUrlLauncherTest, MissingProgramIsReportedAndLogged) {
    test::LogLines lines;
    SpawnUrlLauncher launcher("sudsworth-no-such-program");
    // A program that cannot be started has to show in launch's own return value.
    EXPECT_FALSE(launcher.launch("https://example.org/"));
    EXPECT_TRUE(lines.contains("could not start sudsworth-no-such-program"));
}

} // namespace
} // namespace rt::net
