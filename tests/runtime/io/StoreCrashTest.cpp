// A writer process killed at random moments must always leave a store that reads back
// whole, holding the last value it reported as written or the one it was writing.

#include "LogCapture.h"
#include "TestDirectory.h"
#include "runtime/io/Files.h"
#include "runtime/io/StoreRegistry.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace rt::io {
namespace {

namespace fs = std::filesystem;

/// The text stored with counter `n`; its length varies so that a torn write would show.
std::string payloadFor(std::int64_t n) {
    return std::string(static_cast<std::size_t>(50 + (n * 977) % 6000), static_cast<char>('a' + n % 26));
}

StoreValue stateFor(std::int64_t n) {
    return StoreValue::fromList(
        {StoreValue::fromNumber(static_cast<double>(n)), StoreValue::fromText(payloadFor(n))});
}

/// The child: counts up from what the store holds, writing each value and then reporting
/// it on `report`. Never returns.
[[noreturn]] void runWriter(const fs::path& directory, int report) {
    Log::setEchoToStderr(false);
    StoreRegistry registry(directory);
    auto store = registry.open("crash");
    std::int64_t n = 0;
    if (const auto state = store->get("state"); state && state->asList()) {
        n = static_cast<std::int64_t>(state->asList()->front().asNumber().value_or(0));
    }
    for (int i = 0; i < 100000; ++i) {
        ++n;
        if (store->set("state", stateFor(n)) != FlushStatus::Flushed) {
            ::_exit(2);
        }
        if (::write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
            ::_exit(3);
        }
    }
    ::_exit(0);
}

/// Reads one report; false at the end of the pipe.
bool readReport(int fd, std::int64_t& value) {
    std::size_t got = 0;
    auto* out = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, out + got, sizeof value - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

TEST(StoreCrashTest, KilledWritersAlwaysLeaveTheOldOrTheNewValue) {
    test::TestDirectory directory;
    test::LogCapture log;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> reportsBeforeKill(1, 120);
    std::uniform_int_distribution<int> extraMicroseconds(0, 3000);

    constexpr int kKills = 40;
    std::int64_t onDisk = 0;
    std::int64_t totalWrites = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            runWriter(directory.path(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);

        std::int64_t reported = onDisk;
        std::int64_t value = 0;
        const int wanted = reportsBeforeKill(random);
        for (int i = 0; i < wanted && readReport(pipeEnds[0], value); ++i) {
            reported = value;
        }
        ::usleep(static_cast<useconds_t>(extraMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself: " << status;
        while (readReport(pipeEnds[0], value)) {
            reported = value;
        }
        ::close(pipeEnds[0]);
        ASSERT_GT(reported, onDisk) << "the writer reported nothing";
        totalWrites += reported - onDisk;

        StoreRegistry registry(directory.path());
        auto store = registry.open("crash");
        const auto state = store->get("state");
        ASSERT_TRUE(state.has_value()) << "the store lost its value";
        ASSERT_NE(state->asList(), nullptr);
        ASSERT_EQ(state->asList()->size(), 2u);
        const auto counter = static_cast<std::int64_t>(state->asList()->front().asNumber().value_or(-1));
        EXPECT_TRUE(counter == reported || counter == reported + 1)
            << "on disk " << counter << ", last reported " << reported;
        EXPECT_EQ(*state, stateFor(counter)) << "a torn value";
        onDisk = counter;
    }
    EXPECT_GE(totalWrites, kKills);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    // Nothing was set aside, and the registry swept the killed writers' temporary files.
    const auto names = Files::list(directory.path());
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, std::vector<std::string>{"crash.json"});
}

} // namespace
} // namespace rt::io
